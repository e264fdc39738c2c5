// How every clock's now(error_code&) turns the outcome of a platform query
// into a result: the one place this rule is written.
#ifndef ZARVO_SRC_DETAIL_REPORT_FAILURE_HPP
#define ZARVO_SRC_DETAIL_REPORT_FAILURE_HPP

#include <zarvo/orvel/detail/system.hpp>
#include <zarvo/system/error_code.hpp>
#include <zarvo/system/system_error.hpp>
#include <zarvo/throw_exception.hpp>

#include <cassert>
#include <cerrno>

// The internal-error check of the no-argument now(): a failed platform query
// there has no caller to tell, so it stops the program where assertions are
// on. Expanded in place, so the report names the clock function and the
// implementation file. Where assertions are off the caller returns the
// clock's zero value rather than a reading nobody made.
#define ZARVO_ORVEL_INTERNAL_ERROR() \
  assert(0 && "Zarvo::Orvel - Internal Error")

namespace zarvo {
namespace orvel {
namespace detail {

// Stands for "the value errno holds when the failure is reported", so that
// errno is read at the one moment the rule allows.
struct errno_value {};

// Stands for errno when the call reported its failure, and for no value
// (so EINVAL) when it reported a success it did not deliver: errno then
// holds whatever an earlier call left there.
struct errno_value_if {
  bool call_failed;
};

inline int failure_value(int v) noexcept { return v; }
inline int failure_value(errno_value) noexcept { return errno; }
inline int failure_value(errno_value_if v) noexcept {
  return v.call_failed ? errno : 0;
}

// Thrown in the frame that reports the failure, which is the clock's own
// or one that replaced it (report_failure), so the unwinder has no more
// frames to search than if the clock had thrown itself.
[[noreturn]] __attribute__((always_inline)) inline void throw_failure(
    int value, system::error_category const& cat, char const* text) {
  zarvo::throw_exception(system::system_error(value, cat, text));
}

// A failed query with value v and text: throws system_error(v, system
// category, text) when ec is throws(), otherwise stores v in ec and returns
// the zero value. The sentinel test comes first and errno is read right
// after it, before anything else can change errno.
template <class Result, class Value>
__attribute__((always_inline)) inline Result report_failure_here(
    system::error_code& ec, Value v, char const* text) {
  bool const throwing = is_throws(ec);
  int value = failure_value(v);
  // A query that failed without setting errno must still read as a failure;
  // storing 0 would tell the caller that all went well.
  if (value == 0) value = EINVAL;
  system::error_category const& cat = system::system_category();
  if (__builtin_expect(throwing, false)) throw_failure(value, cat, text);
  ec.assign(value, cat);
  return Result();
}

template <class Result, class Value>
__attribute__((noinline, cold)) Result report_failure_out_of_line(
    system::error_code& ec, Value v, char const* text) {
  return report_failure_here<Result>(ec, v, text);
}

// The rule for a failure, as a clock writes it: return report_failure(...).
//
// A reading that comes back in a register is reported out of line: the call
// is the clock's last, so it is a jump, and the clock's frame is gone by the
// time the report runs. The clock's success path then keeps no registers
// and no stack for the work of a failure (the errno read, the exception and
// its cleanup); kept in the clock, that work made every successful now(ec)
// and now(throws()) save and restore three more registers. The jump needs
// the clock to hold no record a platform call has seen the address of at
// that point, so the clocks end such a record's scope before they report.
// A reading returned in memory (the combined process clock's three counts)
// cannot be handed on by a jump, and a call would leave one more frame for
// every throw to unwind, so that failure is reported in the clock itself.
template <class Result, class Value>
__attribute__((always_inline)) inline Result report_failure(
    system::error_code& ec, Value v, char const* text) {
  if constexpr (sizeof(Result) <= sizeof(long long)) {
    return report_failure_out_of_line<Result>(ec, v, text);
  } else {
    return report_failure_here<Result>(ec, v, text);
  }
}

// A successful query: ec is cleared, unless it is the sentinel, before the
// reading is computed.
inline void report_success(system::error_code& ec) noexcept {
  if (!is_throws(ec)) ec.clear();
}

}  // namespace detail
}  // namespace orvel
}  // namespace zarvo

#endif  // ZARVO_SRC_DETAIL_REPORT_FAILURE_HPP
