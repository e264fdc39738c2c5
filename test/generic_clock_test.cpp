// Code written for a standard clock, template <class Clock> and nothing but
// the clock's member types, its now() and the value arithmetic, run over all
// seven clocks; and the same clocks dressed as standard ones for code that
// uses the standard algorithms.
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/chrono.hpp>
#include <zarvo/orvel/io.hpp>  // so that failures print the values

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

// A generic helper of the kind users write: several readings, the laps
// between them, and their sum.
template <class Clock>
struct laps {
  std::vector<typename Clock::time_point> readings;
  std::vector<typename Clock::duration> between;
  typename Clock::duration total = Clock::duration::zero();

  explicit laps(int n) {
    for (int i = 0; i < n; ++i) readings.push_back(Clock::now());
    for (std::size_t i = 1; i < readings.size(); ++i) {
      between.push_back(readings[i] - readings[i - 1]);
      total += between.back();
    }
  }
};

template <class Clock>
struct expectation {
  bool steady;
  // Whether readings taken one after another on one thread never decrease:
  // the CPU clocks and the process's real time, but not the wall clock,
  // which follows changes of the calendar time.
  bool ordered;
  // Whether any reading is a count other than zero; the process's user and
  // system time may still be under one clock tick, and the kernel's split of
  // a young thread's time can leave it at zero too.
  bool nonzero;
};

template <class Clock>
expectation<Clock> expected();
template <>
expectation<orvel::system_clock> expected() {
  return {false, false, true};
}
template <>
expectation<orvel::steady_clock> expected() {
  return {true, true, true};
}
template <>
expectation<orvel::thread_clock> expected() {
  return {false, true, false};
}
template <>
expectation<orvel::process_real_cpu_clock> expected() {
  return {false, true, true};
}
template <>
expectation<orvel::process_user_cpu_clock> expected() {
  return {false, true, false};
}
template <>
expectation<orvel::process_system_cpu_clock> expected() {
  return {false, true, false};
}
// Its real member is never zero.
template <>
expectation<orvel::process_cpu_clock> expected() {
  return {false, true, true};
}

// Names the typed tests after the clock, GenericClock/thread_clock.
struct clock_name {
  template <class Clock>
  static std::string GetName(int);
};
template <>
std::string clock_name::GetName<orvel::system_clock>(int) {
  return "system_clock";
}
template <>
std::string clock_name::GetName<orvel::steady_clock>(int) {
  return "steady_clock";
}
template <>
std::string clock_name::GetName<orvel::thread_clock>(int) {
  return "thread_clock";
}
template <>
std::string clock_name::GetName<orvel::process_real_cpu_clock>(int) {
  return "process_real_cpu_clock";
}
template <>
std::string clock_name::GetName<orvel::process_user_cpu_clock>(int) {
  return "process_user_cpu_clock";
}
template <>
std::string clock_name::GetName<orvel::process_system_cpu_clock>(int) {
  return "process_system_cpu_clock";
}
template <>
std::string clock_name::GetName<orvel::process_cpu_clock>(int) {
  return "process_cpu_clock";
}

template <class Clock>
class GenericClock : public ::testing::Test {};

using all_clocks =
    ::testing::Types<orvel::system_clock, orvel::steady_clock,
                     orvel::thread_clock, orvel::process_real_cpu_clock,
                     orvel::process_user_cpu_clock,
                     orvel::process_system_cpu_clock, orvel::process_cpu_clock>;
TYPED_TEST_SUITE(GenericClock, all_clocks, clock_name);

TYPED_TEST(GenericClock, HasTheStandardMembers) {
  using Clock = TypeParam;
  static_assert(has_clock_members<Clock>(), "");
  EXPECT_EQ(Clock::is_steady, expected<Clock>().steady);
}

TYPED_TEST(GenericClock, LapsAddUpToTheWhole) {
  using Clock = TypeParam;
  laps<Clock> const l(8);
  ASSERT_EQ(l.between.size(), 7u);
  EXPECT_EQ(l.total, l.readings.back() - l.readings.front());
  EXPECT_EQ(l.readings.front() + l.total, l.readings.back());
  EXPECT_EQ(l.readings.back() - l.total, l.readings.front());
  for (std::size_t i = 0; i < l.between.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l.readings[i + 1] - l.readings[i],
              -(l.readings[i] - l.readings[i + 1]));
    EXPECT_EQ(l.readings[i] + l.between[i], l.readings[i + 1]);
  }
}

TYPED_TEST(GenericClock, ReadingsOrderLikeTheStandardClocks) {
  using Clock = TypeParam;
  laps<Clock> const l(8);
  if (expected<Clock>().ordered) {
    EXPECT_TRUE(std::is_sorted(l.readings.begin(), l.readings.end()));
    for (typename Clock::duration const& d : l.between) {
      EXPECT_GE(d, Clock::duration::zero());
    }
  }
  // The standard algorithms need nothing but <.
  auto const latest = *std::max_element(l.readings.begin(), l.readings.end());
  for (typename Clock::time_point const& t : l.readings) {
    EXPECT_LE(t, latest);
    EXPECT_GE(Clock::time_point::max(), t);
    EXPECT_LE(Clock::time_point::min(), t);
  }
}

// The error_code form takes part in the same generic code.
TYPED_TEST(GenericClock, ErrorCodeFormGivesTheSameKindOfReading) {
  using Clock = TypeParam;
  zarvo::system::error_code ec(5, zarvo::system::system_category());
  typename Clock::time_point const a = Clock::now(ec);
  EXPECT_FALSE(ec.failed());
  typename Clock::time_point const b = Clock::now(zarvo::throws());
  if (expected<Clock>().ordered) {
    EXPECT_LE(a, b);
  }
  if (expected<Clock>().nonzero) {
    EXPECT_NE(a, typename Clock::time_point()) << "a reading, not zero";
  }
}

// --- Dressed as standard clocks
// -----------------------------------------------

template <class Clock>
class ChronoClock : public ::testing::Test {};

using single_count_clocks =
    ::testing::Types<orvel::system_clock, orvel::steady_clock,
                     orvel::thread_clock, orvel::process_real_cpu_clock,
                     orvel::process_user_cpu_clock,
                     orvel::process_system_cpu_clock>;
TYPED_TEST_SUITE(ChronoClock, single_count_clocks, clock_name);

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
    if (expected<Clock>().ordered) {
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
