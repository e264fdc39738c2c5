// Code written for a standard clock, template <class Clock> and nothing but
// the clock's member types, its now() and the value arithmetic, run over all
// seven clocks; and the same clocks dressed as standard ones for code that
// uses the standard algorithms.
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/chrono.hpp>
#include <zarvo/orvel/io.hpp>  // so that failures print the values

#include "support/clocks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <type_traits>
#include <vector>

namespace {

namespace orvel = zarvo::orvel;

// What every clock must be for generic code, checked where it is used.
template <class Clock>
constexpr bool has_clock_members() {
  static_assert(
      std::is_same<typename Clock::duration::rep, typename Clock::rep>::value,
      "");
  static_assert(std::is_same<typename Clock::duration::period,
                             typename Clock::period>::value,
                "");
  static_assert(std::is_same<typename Clock::time_point::clock, Clock>::value,
                "");
  static_assert(std::is_same<typename Clock::time_point::duration,
                             typename Clock::duration>::value,
                "");
  static_assert(
      std::is_same<decltype(Clock::now()), typename Clock::time_point>::value,
      "");
  static_assert(std::is_same<decltype(Clock::is_steady), bool const>::value,
                "");
  static_assert(noexcept(Clock::now()), "now() never throws");
  static_assert(std::is_same<typename Clock::period, zarvo::nano>::value,
                "every clock counts nanoseconds");
  return true;
}

// A generic helper of the kind users write: several readings, taken one
// after another, and the laps between them.
template <class Clock>
struct laps {
  std::vector<typename Clock::time_point> readings;
  std::vector<typename Clock::duration> between;

  explicit laps(int n) {
    for (int i = 0; i < n; ++i) readings.push_back(Clock::now());
    for (std::size_t i = 1; i < readings.size(); ++i) {
      between.push_back(readings[i] - readings[i - 1]);
    }
  }
};

template <class Clock>
using traits = zarvo_test::clock_traits<Clock>;

// The typed suites' instances are numbered, as GoogleTest numbers them
// (GenericClock/0): from those alone ctest's GoogleTest module names each
// test after its clock, GenericClock.HasTheStandardMembers<...system_clock>,
// where a name of our own would put GoogleTest's whole "# TypeParam = ..."
// comment into the ctest name. Given explicitly, since leaving the
// generator out draws clang's -Wgnu-zero-variadic-macro-arguments.
struct numbered {
  template <class Clock>
  static std::string GetName(int index) {
    return std::to_string(index);
  }
};

template <class... Clocks>
::testing::Types<Clocks...> as_gtest_types(zarvo_test::clock_list<Clocks...>);

template <class Clock>
class GenericClock : public ::testing::Test {};

using all_clocks = decltype(as_gtest_types(zarvo_test::every_clock()));
TYPED_TEST_SUITE(GenericClock, all_clocks, numbered);

TYPED_TEST(GenericClock, HasTheStandardMembers) {
  using Clock = TypeParam;
  static_assert(has_clock_members<Clock>(), "");
  // Only the steady clock is: the wall clock follows the calendar, and a
  // CPU clock stands still while the thread or process waits.
  EXPECT_EQ(Clock::is_steady,
            (std::is_same<Clock, orvel::steady_clock>::value));
}

// A lap's end is its start plus the lap, and the laps, summed by the user's
// code, reach from the first reading to the last: the arithmetic of the
// clock's own types against the counts the clock read, taken apart.
TYPED_TEST(GenericClock, LapsAddUpToTheWhole) {
  using Clock = TypeParam;
  using duration = typename Clock::duration;
  laps<Clock> const l(8);
  ASSERT_EQ(l.between.size(), 7u);
  duration total = duration::zero();
  for (std::size_t i = 0; i < l.between.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l.between[i].count(),
              l.readings[i + 1].time_since_epoch().count() -
                  l.readings[i].time_since_epoch().count());
    EXPECT_EQ(l.readings[i] + l.between[i], l.readings[i + 1]);
    EXPECT_EQ(l.readings[i + 1] - l.between[i], l.readings[i]);
    total += l.between[i];
  }
  EXPECT_EQ(total.count(), l.readings.back().time_since_epoch().count() -
                               l.readings.front().time_since_epoch().count());
  EXPECT_EQ(l.readings.front() + total, l.readings.back());
}

// Readings taken one after another are in order where the clock never
// decreases; a wall clock reading lies between readings of the standard
// wall clock taken around it (it truncates to microseconds, so it may sit
// up to one below the reading before it). The standard algorithms then
// order them by < alone.
TYPED_TEST(GenericClock, ReadingsOrderLikeTheStandardClocks) {
  using Clock = TypeParam;
  if constexpr (traits<Clock>::order ==
                zarvo_test::reference::never_decreases) {
    laps<Clock> const l(8);
    EXPECT_TRUE(std::is_sorted(l.readings.begin(), l.readings.end()));
    for (typename Clock::duration const& d : l.between) {
      EXPECT_GE(d, Clock::duration::zero());
    }
  } else {
    namespace sc = std::chrono;
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      long long const before = sc::duration_cast<sc::nanoseconds>(
                                   sc::system_clock::now().time_since_epoch())
                                   .count();
      typename Clock::time_point const t = Clock::now();
      long long const after = sc::duration_cast<sc::nanoseconds>(
                                  sc::system_clock::now().time_since_epoch())
                                  .count();
      ASSERT_GE(t.time_since_epoch().count(), before - 1000);
      ASSERT_LE(t.time_since_epoch().count(), after);
    }
  }
  laps<Clock> const l(8);
  std::vector<typename Clock::time_point> sorted = l.readings;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    EXPECT_FALSE(sorted[i] < sorted[i - 1]);
    EXPECT_FALSE(sorted[i].time_since_epoch().count() <
                 sorted[i - 1].time_since_epoch().count())
        << "< orders as the counts do";
  }
}

// The error_code form takes part in the same generic code.
TYPED_TEST(GenericClock, ErrorCodeFormGivesTheSameKindOfReading) {
  using Clock = TypeParam;
  zarvo::system::error_code ec(5, zarvo::system::system_category());
  typename Clock::time_point const a = Clock::now(ec);
  EXPECT_FALSE(ec.failed());
  typename Clock::time_point const b = Clock::now(zarvo::throws());
  if (traits<Clock>::order == zarvo_test::reference::never_decreases) {
    EXPECT_LE(a, b);
  }
  if (traits<Clock>::nonzero) {
    EXPECT_NE(a, typename Clock::time_point()) << "a reading, not zero";
  }
}

// --- Dressed as standard clocks
// -----------------------------------------------

template <class Clock>
class ChronoClock : public ::testing::Test {};

using single_count_clocks =
    decltype(as_gtest_types(zarvo_test::one_count_clocks()));
TYPED_TEST_SUITE(ChronoClock, single_count_clocks, numbered);

TYPED_TEST(ChronoClock, HasTheStandardTypes) {
  using Clock = TypeParam;
  using dressed = orvel::chrono_clock<Clock>;
  static_assert(
      std::is_same<typename dressed::duration,
                   std::chrono::duration<long long, std::nano>>::value,
      "");
  static_assert(std::is_convertible<typename dressed::duration,
                                    std::chrono::nanoseconds>::value,
                "");
  static_assert(std::is_same<typename dressed::time_point,
                             std::chrono::time_point<dressed>>::value,
                "");
  static_assert(std::is_same<decltype(dressed::now()),
                             typename dressed::time_point>::value,
                "");
  static_assert(noexcept(dressed::now()), "");
  EXPECT_EQ(dressed::is_steady, Clock::is_steady);
}

// The reading is the clock's own: it lies between two readings of the clock
// taken around it, and converts back to a reading of the clock.
TYPED_TEST(ChronoClock, ReadsTheClockItDresses) {
  using Clock = TypeParam;
  using dressed = orvel::chrono_clock<Clock>;
  for (int i = 0; i < 100; ++i) {
    typename Clock::time_point const before = Clock::now();
    typename dressed::time_point const reading = dressed::now();
    typename Clock::time_point const after = Clock::now();
    typename Clock::time_point const back = dressed::from_chrono(reading);
    if (traits<Clock>::order == zarvo_test::reference::never_decreases) {
      ASSERT_LE(before, back);
      ASSERT_LE(back, after);
    }
    ASSERT_EQ(dressed::to_chrono(back), reading);
    ASSERT_EQ(reading.time_since_epoch().count(),
              back.time_since_epoch().count());
  }
}

// Code written for std::chrono: duration_cast, floor and time_point_cast of
// the standard library, applied to a difference of readings.
TYPED_TEST(ChronoClock, TakesTheStandardAlgorithms) {
  using Clock = TypeParam;
  using dressed = orvel::chrono_clock<Clock>;
  typename dressed::time_point const t0 = dressed::now();
  typename dressed::time_point const t1 = dressed::now();
  auto const d = t1 - t0;
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(d).count(),
            d.count() / 1000);
  EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(t0).time_since_epoch(),
            std::chrono::floor<std::chrono::seconds>(t0.time_since_epoch()));
  EXPECT_EQ(std::chrono::time_point_cast<std::chrono::milliseconds>(t0)
                .time_since_epoch()
                .count(),
            t0.time_since_epoch().count() / 1000000);
}

}  // namespace
