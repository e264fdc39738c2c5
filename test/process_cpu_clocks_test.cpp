// The four process clocks against the fake times() and tick rate. Every test
// runs all four through one table of adapters, since they share the reading,
// the factor and the failure path and differ only in what they report of it.
#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/system/system_error.hpp>

#include "fake/fake_platform.hpp"
#include "support/assertion_report.hpp"
#include "support/clocks.hpp"
#include "support/fake_platform_test.hpp"
#include "support/reading_calls.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <tuple>

namespace {

using zarvo::orvel::process_cpu_clock;
using zarvo::orvel::process_real_cpu_clock;
using zarvo::orvel::process_system_cpu_clock;
using zarvo::orvel::process_user_cpu_clock;

using zarvo_test::now_ec;
using zarvo_test::now_plain;
using zarvo_test::reading_call;
using zarvo_test::reading_calls;

using ProcessClockTest = zarvo_test::fake_platform_test;
using ProcessClockDeathTest = zarvo_test::fake_platform_test;

// (real, user, system) in nanoseconds. A single clock fills its own member
// and leaves the other two 0, so one comparison serves all four clocks.
using counts = std::tuple<long long, long long, long long>;

counts const zero_counts(0, 0, 0);

template <int Member>
counts only(long long count) {
  counts c = zero_counts;
  std::get<Member>(c) = count;
  return c;
}

template <int Member>
counts select_member(counts const& all) {
  return only<Member>(std::get<Member>(all));
}

template <class Clock, int Member>
counts single_read(reading_call const& call) {
  return only<Member>(zarvo_test::count_of<Clock>(call));
}

counts combined_read(reading_call const& call) {
  process_cpu_clock::times const t =
      zarvo_test::read<process_cpu_clock>(call).time_since_epoch().count();
  return counts(t.real, t.user, t.system);
}

struct clock_adapter {
  char const* name;  // the class, as the assertion report names it
  counts (*read)(reading_call const&);
  // What this clock reports of the three process times.
  counts (*select)(counts const&);
};

template <class Clock, int Member>
constexpr clock_adapter single() {
  return {zarvo_test::clock_traits<Clock>::name, &single_read<Clock, Member>,
          &select_member<Member>};
}

clock_adapter const clocks[] = {
    single<process_real_cpu_clock, 0>(),
    single<process_user_cpu_clock, 1>(),
    single<process_system_cpu_clock, 2>(),
    {zarvo_test::clock_traits<process_cpu_clock>::name, &combined_read,
     [](counts const& all) { return all; }},
};

// The three clocks that each report one member of the combined clock.
clock_adapter const* const single_clocks_begin = clocks;
clock_adapter const* const single_clocks_end = clocks + 3;

struct times_reading {
  long real, utime, stime, cutime, cstime;
};

void script(long rate, times_reading const& t) {
  zarvo_test::fake::reset();
  zarvo_test::fake::set_clock_tick_rate(rate);
  zarvo_test::fake::set_times(t.real, t.utime, t.stime, t.cutime, t.cstime);
}

TEST_F(ProcessClockTest, TicksAreConvertedAtTheTickRate) {
  struct {
    long rate;
    times_reading t;
    counts expected;
  } const cases[] = {
      {100, {12345, 7, 2, 3, 0}, counts(123450000000LL, 100000000, 20000000)},
      {100, {500, 40, 10, 5, 0}, counts(5000000000LL, 450000000, 100000000)},
      // Children's times are added to the process's own.
      {100, {0, 0, 0, 4, 6}, counts(0, 40000000, 60000000)},
      {1000, {12345, 7, 2, 3, 0}, counts(12345000000LL, 10000000, 2000000)},
      // 10^9 / 3 truncates to 333333333, so 3 ticks fall 1 ns short.
      {3, {3, 1, 2, 2, 0}, counts(999999999, 999999999, 666666666)},
      // A billion ticks a second: a tick is a nanosecond.
      {1000000000, {12345, 7, 2, 3, 0}, counts(12345, 10, 2)},
      // Only -1 signals failure; any other negative result is a reading.
      {100, {-2, 0, 0, 0, 0}, counts(-20000000, 0, 0)},
  };
  for (auto const& c : cases) {
    for (auto const& clock : clocks) {
      for (reading_call const& call : reading_calls) {
        SCOPED_TRACE(::testing::Message()
                     << "rate " << c.rate << " real " << c.t.real << ", "
                     << clock.name << " " << call.name);
        script(c.rate, c.t);
        EXPECT_EQ(clock.read(call), clock.select(c.expected));
        // One times() and one tick-rate query, even for all three times.
        EXPECT_EQ(zarvo_test::fake::calls().times, 1);
        EXPECT_EQ(zarvo_test::fake::calls().sysconf_clk_tck, 1);
      }
    }
  }
}

TEST_F(ProcessClockTest, CombinedMembersEqualTheSingleClocksOfTheSameReading) {
  script(100, {500, 40, 10, 5, 0});
  counts const combined = clocks[3].read(now_plain);
  for (auto c = single_clocks_begin; c != single_clocks_end; ++c) {
    SCOPED_TRACE(c->name);
    EXPECT_EQ(c->select(combined), c->read(now_plain));
    EXPECT_EQ(c->select(combined), c->read(now_ec));
  }
}

TEST_F(ProcessClockTest, TickRateIsAskedAfreshOnEveryReading) {
  for (auto const& clock : clocks) {
    SCOPED_TRACE(clock.name);
    script(100, {500, 40, 10, 5, 0});
    counts const at_100 = clock.read(now_plain);
    zarvo_test::fake::set_clock_tick_rate(1000);
    EXPECT_EQ(clock.read(now_plain),
              clock.select(counts(500000000, 45000000, 10000000)));
    zarvo_test::fake::set_clock_tick_rate(100);
    EXPECT_EQ(clock.read(now_ec), at_100);
    EXPECT_EQ(zarvo_test::fake::calls().sysconf_clk_tck, 3);
  }
}

// times() failing and a tick rate that yields no factor, in every form, are
// in failure_contract_test.cpp.

#ifndef NDEBUG

// A reading that would show through if a failed clock converted it anyway.
times_reading const visible = {12345, 7, 2, 3, 1};

std::string check_pattern(std::string const& function, char const* expression) {
  return zarvo_test::assertion_report(
      "detail/inlined/mac/process_cpu_clocks\\.hpp", function, expression);
}

// A tick shorter than a nanosecond cannot be counted in nanoseconds; both
// forms stop inside the factor computation.
TEST_F(ProcessClockDeathTest, TickRateAboveABillionStopsInTickFactor) {
  std::string const pattern =
      check_pattern("tick_factor", "factor <= 1000000000l");
  for (auto const& clock : clocks) {
    SCOPED_TRACE(clock.name);
    script(1000000001, visible);
    EXPECT_DEATH(clock.read(now_plain), pattern);
    EXPECT_DEATH(clock.read(now_ec), pattern);
  }
}

#endif  // NDEBUG

}  // namespace
