// The steady clock (and high_resolution_clock, which is it) against the fake
// Mach layer: the timebase and the tick count are scripted exactly, and every
// timebase query and tick read is counted, so the tests see both the
// arithmetic and the calls behind it.
#include <zarvo/orvel/system_clocks.hpp>
#include <zarvo/system/system_error.hpp>

#include "fake/fake_platform.hpp"
#include "support/fake_platform_test.hpp"
#include "support/reading_calls.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace {

using zarvo::orvel::steady_clock;
using zarvo::system::error_code;
using zarvo::system::generic_category;

using SteadyClockTest = zarvo_test::fake_platform_test;

using zarvo_test::reading_call;
using zarvo_test::reading_calls;

long long read(reading_call const& call) {
  return zarvo_test::count_of<steady_clock>(call);
}

void script_timebase(std::uint32_t numer, std::uint32_t denom,
                     std::uint64_t ticks) {
  zarvo_test::fake::reset();
  zarvo_test::fake::set_timebase(numer, denom);
  zarvo_test::fake::set_ticks(ticks);
}

TEST_F(SteadyClockTest, EqualTimebaseGivesTheRawTickCount) {
  struct {
    std::uint32_t numer, denom;
    std::uint64_t ticks;
  } const cases[] = {
      {1, 1, 123456789},
      {7, 7, 123456789},
      // 2^53 + 1 has no double: any floating-point step would lose the 1.
      {1, 1, 9007199254740993ull},
      {7, 7, 9007199254740993ull},
      {1, 1, 0},
  };
  for (auto const& c : cases) {
    for (reading_call const& call : reading_calls) {
      SCOPED_TRACE(::testing::Message()
                   << c.numer << "/" << c.denom << " ticks " << c.ticks << " "
                   << call.name);
      script_timebase(c.numer, c.denom, c.ticks);
      EXPECT_EQ(read(call), static_cast<long long>(c.ticks));
      EXPECT_EQ(zarvo_test::fake::calls().mach_timebase_info, 1);
      EXPECT_EQ(zarvo_test::fake::calls().mach_absolute_time, 1);
    }
  }
}

TEST_F(SteadyClockTest, UnequalTimebaseScalesAndTruncates) {
  struct {
    std::uint32_t numer, denom;
    std::uint64_t ticks;
    long long expected;
  } const cases[] = {
      {125, 3, 3, 125},
      // The factor is the double just below 125/3, so 8125 truncates to 8124.
      {125, 3, 195, 8124},
      {1, 3, 3, 1},
      {1, 3, 2, 0},
      {3, 1, 5, 15},
      {125, 3, 0, 0},
      // Timebases of Windows' counters: 10 MHz, the 3.579545 MHz ACPI
      // timer, a 2.4 GHz time-stamp counter, and 2^32 Hz.
      {100, 1, 123456789012, 12345678901200},
      {200000000, 715909, 3579545, 1000000000},
      {200000000, 715909, 1000, 279365},
      {5, 12, 2400000000, 1000000000},
      {1953125, 8388608, 4294967296, 1000000000},
      {1953125, 8388608, 1, 0},
  };
  for (auto const& c : cases) {
    for (reading_call const& call : reading_calls) {
      SCOPED_TRACE(::testing::Message()
                   << c.numer << "/" << c.denom << " ticks " << c.ticks << " "
                   << call.name);
      script_timebase(c.numer, c.denom, c.ticks);
      EXPECT_EQ(read(call), c.expected);
    }
  }
}

TEST_F(SteadyClockTest, QueriesTheTimebaseAfreshOnEveryReading) {
  struct {
    std::uint32_t numer, denom;
    int timebase_queries;  // per reading
  } const cases[] = {
      {1, 1, 1},
      {7, 7, 1},
      {125, 3, 2},
      {1, 3, 2},
  };
  for (auto const& c : cases) {
    for (reading_call const& call : reading_calls) {
      SCOPED_TRACE(::testing::Message()
                   << c.numer << "/" << c.denom << " " << call.name);
      script_timebase(c.numer, c.denom, 42);
      // Three readings in a row: nothing from the first may be reused.
      for (int i = 1; i <= 3; ++i) {
        read(call);
        EXPECT_EQ(zarvo_test::fake::calls().mach_timebase_info,
                  i * c.timebase_queries);
        EXPECT_EQ(zarvo_test::fake::calls().mach_absolute_time, i);
      }
    }
  }
}

TEST_F(SteadyClockTest, TimebaseChangeBetweenReadingsIsSeen) {
  script_timebase(1, 1, 300);
  EXPECT_EQ(steady_clock::now().time_since_epoch().count(), 300);
  zarvo_test::fake::set_timebase(1, 3);
  EXPECT_EQ(steady_clock::now().time_since_epoch().count(), 100);
  error_code ec;
  zarvo_test::fake::set_timebase(1, 1);
  EXPECT_EQ(steady_clock::now(ec).time_since_epoch().count(), 300);
  zarvo_test::fake::set_timebase(1, 3);
  EXPECT_EQ(steady_clock::now(ec).time_since_epoch().count(), 100);
}

// A failed timebase query, first or second, is in failure_contract_test.cpp.

// Code that times with the standard's high_resolution_clock gets this
// clock: steady, in nanoseconds, read the same way.
static_assert(
    std::is_same<zarvo::orvel::high_resolution_clock, steady_clock>::value, "");

TEST_F(SteadyClockTest, HighResolutionClockIsThisClock) {
  using clock = zarvo::orvel::high_resolution_clock;
  EXPECT_TRUE(clock::is_steady);
  EXPECT_TRUE((std::is_same<clock::period, zarvo::nano>::value));
  zarvo_test::fake::set_ticks(1000);
  clock::time_point const a = clock::now();
  zarvo_test::fake::set_ticks(1001);
  clock::time_point const b = clock::now();
  EXPECT_EQ(a.time_since_epoch().count(), 1000);
  EXPECT_EQ(b.time_since_epoch().count(), 1001);
  EXPECT_LE(a, b);
  error_code ec(1, generic_category());
  clock::now(ec);
  EXPECT_FALSE(ec.failed());
}

}  // namespace
