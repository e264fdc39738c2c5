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

// Built and thrown in the clock's own frame: a helper frame of its own
// would be one more frame for the unwinder to search and clean up, on every
// throw. The branch to it is marked unlikely, so the compiler keeps this
// code out of the success path (in a cold part of the function where it
// splits functions), and the success path pays nothing for it.
[[noreturn]] __attribute__((always_inline)) inline void throw_failure(
    int value, system::error_category const& cat, char const* text) {
  zarvo::throw_exception(system::system_error(value, cat, text));
}

// A failed query with value v and text: throws system_error(v, system
// category, text) when ec is throws(), otherwise stores v in ec and returns
// the zero value. The sentinel test comes first and errno is read right
// after it, before anything else can change errno.
template <class Result, class Value>
inline Result report_failure(system::error_code& ec, Value v,
                             char const* text) {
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

// A successful query: ec is cleared, unless it is the sentinel, before the
// reading is computed.
inline void report_success(system::error_code& ec) noexcept {
  if (!is_throws(ec)) ec.clear();
}

}  // namespace detail
}  // namespace orvel
}  // namespace zarvo

#endif  // ZARVO_SRC_DETAIL_REPORT_FAILURE_HPP
