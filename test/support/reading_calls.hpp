// The three calls a user reads a clock with: now(), now(ec) with an
// error_code of its own, and now(throws()). On success all three must give
// the same reading, so the fake-driven tests run each table of successes
// through every call:
//
//   for (zarvo_test::reading_call const& call : zarvo_test::reading_calls) {
//     SCOPED_TRACE(call.name);
//     EXPECT_EQ(zarvo_test::read<Clock>(call), expected);
//   }
#ifndef ZARVO_TEST_SUPPORT_READING_CALLS_HPP
#define ZARVO_TEST_SUPPORT_READING_CALLS_HPP

#include <zarvo/system/error_code.hpp>

namespace zarvo_test {

struct reading_call {
  enum form { plain, error_code, throws };
  char const* name;  // as a trace names it
  form call;
};

inline constexpr reading_call now_plain = {"now()", reading_call::plain};
inline constexpr reading_call now_ec = {"now(ec)", reading_call::error_code};
inline constexpr reading_call now_throws = {"now(throws())",
                                            reading_call::throws};

inline constexpr reading_call reading_calls[] = {now_plain, now_ec, now_throws};

// Clock's reading taken with the call, which on failure reports as that
// call does: the zero value in now() and now(ec), system_error from
// now(throws()).
template <class Clock>
typename Clock::time_point read(reading_call const& call) {
  switch (call.call) {
    case reading_call::plain:
      break;
    case reading_call::error_code: {
      zarvo::system::error_code ec;
      return Clock::now(ec);
    }
    case reading_call::throws:
      return Clock::now(zarvo::throws());
  }
  return Clock::now();
}

// The reading's count, for a clock whose reading is one count.
template <class Clock>
long long count_of(reading_call const& call) {
  return read<Clock>(call).time_since_epoch().count();
}

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_READING_CALLS_HPP
