// The thread clock against the fake Mach layer: the thread's record and the
// status of the query are scripted, and the request the clock makes is
// recorded, so the tests see the conversion and the exact call.
#include <zarvo/orvel/thread_clock.hpp>
#include <zarvo/system/system_error.hpp>

#include "fake/fake_platform.hpp"
#include "support/fake_platform_test.hpp"
#include "support/reading_calls.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using zarvo::orvel::thread_clock;

using ThreadClockTest = zarvo_test::fake_platform_test;

using zarvo_test::reading_call;
using zarvo_test::reading_calls;

long long read(reading_call const& call) {
  return zarvo_test::count_of<thread_clock>(call);
}

constexpr long long ns_per_s = 1000000000LL;
constexpr long long ns_per_us = 1000LL;
constexpr std::int32_t i32_max = INT32_MAX;
constexpr std::int32_t i32_min = INT32_MIN;

TEST_F(ThreadClockTest, ReadingIsUserPlusSystemTimeInNanoseconds) {
  struct {
    char const* name;
    int user_s, user_us, system_s, system_us;
    long long expected;
  } const cases[] = {
      {"both parts", 2, 500000, 0, 250, 2500250000LL},
      {"all zero", 0, 0, 0, 0, 0},
      {"system only", 0, 0, 3, 999999, 3999999000LL},
      {"negative seconds", -1, 0, 0, 0, -1000000000LL},
      {"negative microseconds", 0, -1, 0, 0, -1000LL},
      // Each field is widened before it is scaled, so even the extremes of
      // all four stay exact.
      {"int32 maxima", i32_max, i32_max, i32_max, i32_max,
       2 * (i32_max * ns_per_s + i32_max * ns_per_us)},
      {"int32 minima", i32_min, i32_min, i32_min, i32_min,
       2 * (i32_min * ns_per_s + i32_min * ns_per_us)},
      {"microseconds beyond a second", 0, 1500000, 0, 0, 1500000000LL},
  };
  for (auto const& c : cases) {
    for (reading_call const& call : reading_calls) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << call.name);
      zarvo_test::fake::reset();
      zarvo_test::fake::set_thread_times(c.user_s, c.user_us, c.system_s,
                                         c.system_us);
      EXPECT_EQ(read(call), c.expected);
    }
  }
}

TEST_F(ThreadClockTest, AsksForTheBasicRecordOfTheCallingThread) {
  for (reading_call const& call : reading_calls) {
    SCOPED_TRACE(call.name);
    zarvo_test::fake::reset();
    for (int i = 1; i <= 2; ++i) {
      read(call);
      zarvo_test::fake::thread_info_request const request =
          zarvo_test::fake::last_thread_info_request();
      EXPECT_EQ(request.flavor, 3u);  // THREAD_BASIC_INFO
      EXPECT_EQ(request.count, 10u);  // its length in 32-bit words
      EXPECT_TRUE(request.port_of_calling_thread);
      // Nothing is kept between readings: each asks for the port again.
      EXPECT_EQ(zarvo_test::fake::calls().pthread_mach_thread_np, i);
      EXPECT_EQ(zarvo_test::fake::calls().thread_info, i);
    }
  }
}

// The failures, any status reported as EINVAL since the kernel's status has
// no portable meaning, are in failure_contract_test.cpp.

}  // namespace
