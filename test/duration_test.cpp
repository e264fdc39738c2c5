// Durations: conversions between periods, the addition the clocks build
// their readings with, the rest of the arithmetic, the comparisons across
// periods and counts, and the finer points code written for the standard
// relies on: conversions that would overflow drop out of overload
// resolution, abs keeps an unreduced period, common_type goes through the
// representation. Built as C++17 and as C++20 (see support/comparisons.hpp).
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/io.hpp>  // so that failures print the values

#include "support/comparisons.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#ifdef ZARVO_ORVEL_THREE_WAY_COMPARISON
#include <compare>
#endif

namespace {

namespace orvel = zarvo::orvel;
using orvel::duration;
using orvel::hours;
using orvel::microseconds;
using orvel::milliseconds;
using orvel::minutes;
using orvel::nanoseconds;
using orvel::seconds;
using zarvo::ratio;
using zarvo_test::expect_order;

// A tick of two thirds of a second, and one of a third: periods whose
// conversion factors have a numerator and a denominator above 1.
using two_thirds = duration<long long, zarvo::ratio<2, 3>>;
using thirds = duration<long long, zarvo::ratio<1, 3>>;
using halves = duration<long long, zarvo::ratio<1, 2>>;

template <class T, class = void>
struct can_cast_to : std::false_type {};
template <class T>
struct can_cast_to<T, decltype(void(orvel::duration_cast<T>(nanoseconds(1))))>
    : std::true_type {};

// --- Compile-time properties ------------------------------------------------

// A duration over an integer is that integer and nothing more.
static_assert(sizeof(nanoseconds) == sizeof(long long), "one count only");
static_assert(std::is_trivially_copyable<nanoseconds>::value, "plain value");

// Implicit conversion only where it cannot lose precision.
static_assert(std::is_convertible<seconds, nanoseconds>::value, "");
static_assert(std::is_convertible<seconds, microseconds>::value, "");
static_assert(std::is_convertible<microseconds, nanoseconds>::value, "");
static_assert(std::is_convertible<hours, minutes>::value, "");
static_assert(!std::is_convertible<nanoseconds, seconds>::value, "");
static_assert(!std::is_convertible<nanoseconds, microseconds>::value, "");
static_assert(!std::is_convertible<milliseconds, seconds>::value, "");
static_assert(!std::is_constructible<seconds, milliseconds>::value,
              "a coarser unit needs duration_cast");
// Neither seconds nor two thirds divides the other exactly.
static_assert(!std::is_convertible<seconds, two_thirds>::value, "");
static_assert(!std::is_convertible<two_thirds, seconds>::value, "");
static_assert(std::is_convertible<two_thirds, thirds>::value, "");
// A floating count takes anything; it never flows silently into an integer.
static_assert(std::is_convertible<nanoseconds, duration<double>>::value, "");
static_assert(!std::is_convertible<duration<double>, nanoseconds>::value, "");
static_assert(!std::is_constructible<seconds, double>::value, "");
// A count is stored only on request.
static_assert(std::is_constructible<seconds, int>::value, "");
static_assert(!std::is_convertible<int, seconds>::value, "explicit");

// duration_cast is there only for duration targets.
static_assert(can_cast_to<seconds>::value, "");
static_assert(can_cast_to<two_thirds>::value, "");
static_assert(!can_cast_to<long long>::value, "");
static_assert(!can_cast_to<int>::value, "");

// The common duration: common representation, largest dividing period.
static_assert(std::is_same<zarvo::common_type<seconds, microseconds>::type,
                           microseconds>::value,
              "");
static_assert(std::is_same<zarvo::common_type<nanoseconds, nanoseconds>::type,
                           nanoseconds>::value,
              "");
static_assert(
    std::is_same<zarvo::common_type<hours, minutes>::type, minutes>::value, "");
static_assert(std::is_same<zarvo::common_type<two_thirds, halves>::type,
                           duration<long long, zarvo::ratio<1, 6>>>::value,
              "");
static_assert(
    std::is_same<zarvo::common_type<duration<long long, zarvo::ratio<4>>,
                                    duration<long long, zarvo::ratio<6>>>::type,
                 duration<long long, zarvo::ratio<2>>>::value,
    "");
static_assert(std::is_same<zarvo::common_type<milliseconds, thirds>::type,
                           duration<long long, zarvo::ratio<1, 3000>>>::value,
              "");
static_assert(std::is_same<zarvo::common_type<duration<int, zarvo::milli>,
                                              duration<long long>>::type,
                           milliseconds>::value,
              "");
static_assert(
    std::is_same<decltype(seconds(1) + microseconds(1)), microseconds>::value,
    "");
static_assert(
    std::is_same<decltype(nanoseconds(1) + nanoseconds(1)), nanoseconds>::value,
    "");
// An unreduced period is reduced in the result.
static_assert(
    std::is_same<decltype(-duration<long long, zarvo::ratio<2, 2>>(1)),
                 seconds>::value,
    "");

// The conversions are constant expressions.
static_assert(orvel::duration_cast<seconds>(nanoseconds(-1)).count() == 0, "");
static_assert(nanoseconds(seconds(3)).count() == 3000000000LL, "");
static_assert((seconds(1) + microseconds(500000)).count() == 1500000, "");

// --- duration_cast over every kind of factor --------------------------------

struct cast_case {
  long long from;
  long long to;
};

template <class From, class To, std::size_t N>
void check_casts(cast_case const (&cases)[N]) {
  for (cast_case const& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from);
    To const to = orvel::duration_cast<To>(From(c.from));
    EXPECT_EQ(to.count(), c.to);
  }
}

TEST(DurationCast, WholeFactorMultiplies) {
  static cast_case const s_to_ns[] = {
      {0, 0},
      {1, 1000000000},
      {-1, -1000000000},
      {9223372036, 9223372036000000000},
      {-9223372036, -9223372036000000000},
  };
  check_casts<seconds, nanoseconds>(s_to_ns);

  static cast_case const s_to_us[] = {
      {1, 1000000},
      {-3, -3000000},
      {9223372036854, 9223372036854000000},
  };
  check_casts<seconds, microseconds>(s_to_us);

  static cast_case const us_to_ns[] = {
      {1, 1000},
      {-1, -1000},
      {9223372036854775, 9223372036854775000},
  };
  check_casts<microseconds, nanoseconds>(us_to_ns);

  static cast_case const h_to_min[] = {{2, 120}, {-1, -60}};
  check_casts<hours, minutes>(h_to_min);
}

// Signed division truncates toward zero: negative values round up.
TEST(DurationCast, ReciprocalFactorTruncatesTowardZero) {
  static cast_case const ns_to_s[] = {
      {0, 0},
      {1, 0},
      {999999999, 0},
      {1000000000, 1},
      {1999999999, 1},
      {2000000000, 2},
      {-1, 0},
      {-999999999, 0},
      {-1000000000, -1},
      {-1000000001, -1},
      {-1999999999, -1},
      {-2000000000, -2},
      {LLONG_MAX, 9223372036},
      {LLONG_MIN, -9223372036},
  };
  check_casts<nanoseconds, seconds>(ns_to_s);

  static cast_case const ms_to_s[] = {{1500, 1}, {-1500, -1}, {-999, 0}};
  check_casts<milliseconds, seconds>(ms_to_s);
}

TEST(DurationCast, FactorOfOneCopiesTheCount) {
  static cast_case const same[] = {
      {0, 0}, {7, 7}, {-7, -7}, {LLONG_MAX, LLONG_MAX}, {LLONG_MIN, LLONG_MIN}};
  check_casts<seconds, seconds>(same);
  // An unreduced period of the same length is the same unit.
  check_casts<seconds, duration<long long, zarvo::ratio<1000, 1000>>>(same);

  static cast_case const narrower_rep[] = {
      {5, 5}, {-5, -5}, {INT_MAX, INT_MAX}};
  check_casts<seconds, duration<int>>(narrower_rep);
}

// Multiplies before dividing, and truncates toward zero.
TEST(DurationCast, FactorWithNumeratorAndDenominatorAboveOne) {
  // 2/3 s to s: factor 2/3.
  static cast_case const thirds_to_s[] = {
      {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {-1, 0}, {-2, -1}, {-3, -2},
  };
  check_casts<two_thirds, seconds>(thirds_to_s);

  // s to 2/3 s: factor 3/2.
  static cast_case const s_to_thirds[] = {
      {0, 0}, {1, 1}, {2, 3}, {3, 4}, {-1, -1}, {-3, -4},
  };
  check_casts<seconds, two_thirds>(s_to_thirds);

  // ms to 1/3 s: factor 3/1000.
  static cast_case const ms_to_thirds[] = {
      {1000, 3}, {999, 2}, {334, 1}, {333, 0}, {-999, -2}, {-1000, -3},
  };
  check_casts<milliseconds, thirds>(ms_to_thirds);
}

// The product is formed in 64 bits even when both counts are narrower.
TEST(DurationCast, IntermediateProductIsWide) {
  using int_two_thirds = duration<int, zarvo::ratio<2, 3>>;
  EXPECT_EQ(orvel::duration_cast<seconds>(int_two_thirds(2000000000)).count(),
            1333333333);
  EXPECT_EQ(orvel::duration_cast<seconds>(int_two_thirds(-2000000000)).count(),
            -1333333333);
}

// --- Converting construction towards a finer unit ---------------------------

TEST(DurationConversion, ViaMicrosecondsMatchesDirect) {
  static long long const cases[] = {
      0,          1,           -1,         59,         -59,        86400,
      2147483648, -2147483649, 4294967296, 9223372036, -9223372036};
  for (long long const s : cases) {
    SCOPED_TRACE(testing::Message() << s << " s");
    nanoseconds const direct = seconds(s);
    microseconds const us = seconds(s);
    nanoseconds const via = us;
    EXPECT_EQ(us.count(), s * 1000000);
    EXPECT_EQ(direct.count(), s * 1000000000);
    EXPECT_EQ(via.count(), direct.count());
  }
}

TEST(DurationConversion, LargestWholeSecondsInNanoseconds) {
  nanoseconds const ns = seconds(9223372036);
  EXPECT_EQ(ns.count(), 9223372036000000000LL);
  nanoseconds const neg = seconds(-9223372036);
  EXPECT_EQ(neg.count(), -9223372036000000000LL);
}

// --- Conversions whose period factor overflows --------------------------

using exaseconds = duration<int, zarvo::exa>;

enum class picked { in_milliseconds, in_seconds };
picked pick(milliseconds) { return picked::in_milliseconds; }
picked pick(seconds) { return picked::in_seconds; }

TEST(OverflowingConversion, DropsOutOfOverloadResolution) {
  // exa / milli is 10^21, which intmax_t cannot hold; exa / 1 is fine.
  EXPECT_EQ(pick(exaseconds(1)), picked::in_seconds);
  EXPECT_EQ(pick(seconds(3)), picked::in_seconds);
  EXPECT_EQ(pick(milliseconds(3)), picked::in_milliseconds);

  seconds const s = exaseconds(2);
  EXPECT_EQ(s.count(), 2000000000000000000LL);
}

// Wherever the question is only whether a conversion exists, the answer is
// no rather than a failed compile.
static_assert(!std::is_convertible<exaseconds, milliseconds>::value, "");
static_assert(!std::is_constructible<milliseconds, exaseconds>::value, "");
static_assert(!std::is_convertible<duration<double, zarvo::exa>,
                                   duration<double, zarvo::atto>>::value,
              "");
static_assert(std::is_convertible<exaseconds, seconds>::value, "");
static_assert(
    !std::is_convertible<orvel::time_point<orvel::steady_clock, exaseconds>,
                         orvel::steady_clock::time_point>::value,
    "");
static_assert(
    std::is_convertible<orvel::time_point<orvel::steady_clock, exaseconds>,
                        orvel::time_point<orvel::steady_clock, seconds>>::value,
    "");

// --- Values ------------------------------------------------------------------

TEST(DurationValues, ZeroMinMax) {
  EXPECT_EQ(nanoseconds::zero().count(), 0);
  EXPECT_EQ(seconds::zero().count(), 0);
  EXPECT_EQ(orvel::duration_values<long long>::zero(), 0);
  EXPECT_EQ(duration<double>::zero().count(), 0.0);
  EXPECT_EQ(nanoseconds().count(), 0);
  EXPECT_EQ(nanoseconds::min().count(), LLONG_MIN);
  EXPECT_EQ(nanoseconds::max().count(), LLONG_MAX);
  EXPECT_EQ(duration<int>::max().count(), INT_MAX);
  // lowest(), not the smallest positive double.
  EXPECT_LT(duration<double>::min().count(), 0.0);
}

TEST(DurationValues, CountIsStoredUnchanged) {
  static long long const cases[] = {0, 1, -1, LLONG_MAX, LLONG_MIN};
  for (long long const v : cases) {
    SCOPED_TRACE(v);
    EXPECT_EQ(nanoseconds(v).count(), v);
    EXPECT_EQ(seconds(v).count(), v);
  }
  EXPECT_EQ(duration<double>(2.5).count(), 2.5);
  EXPECT_EQ(seconds(3).count(), 3);  // from an int
}

// --- Addition and subtraction -----------------------------------------------

TEST(DurationArithmetic, SecondsPlusMicroseconds) {
  struct {
    long long s;
    long long us;
    long long sum;
  } const cases[] = {
      {1, 500000, 1500000},
      {-1, 500000, -500000},
      {0, -1, -1},
      {0, 0, 0},
      {-1, -999999, -1999999},
      {1, 999999, 1999999},
      {9223372036854, 775807, LLONG_MAX},
      {-9223372036854, -775808, LLONG_MIN},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s << " s + " << c.us << " us");
    EXPECT_EQ((seconds(c.s) + microseconds(c.us)).count(), c.sum);
    EXPECT_EQ((microseconds(c.us) + seconds(c.s)).count(), c.sum);
  }
}

TEST(DurationArithmetic, NanosecondsPlusNanoseconds) {
  struct {
    long long a;
    long long b;
    long long sum;
  } const cases[] = {
      {2, 3, 5},
      {-2, 3, 1},
      {0, 0, 0},
      {LLONG_MAX, 0, LLONG_MAX},
      {LLONG_MAX, LLONG_MIN, -1},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " ns + " << c.b << " ns");
    EXPECT_EQ((nanoseconds(c.a) + nanoseconds(c.b)).count(), c.sum);
  }
}

TEST(DurationArithmetic, MixedPeriodsUseTheCommonDuration) {
  // 1 ms is 3 and 1/3 s is 1000 units of 1/3000 s.
  EXPECT_EQ((milliseconds(1) + thirds(1)).count(), 1003);
  EXPECT_EQ((thirds(1) - milliseconds(1)).count(), 997);
  EXPECT_EQ((minutes(1) + hours(1)).count(), 61);
  EXPECT_EQ((seconds(1) - milliseconds(1)).count(), 999);
  EXPECT_EQ((milliseconds(1) - seconds(1)).count(), -999);
  EXPECT_EQ((nanoseconds(5) - nanoseconds(7)).count(), -2);
}

TEST(DurationArithmetic, UnaryPlusAndMinus) {
  static long long const cases[] = {0, 5, -5, LLONG_MAX};
  for (long long const v : cases) {
    SCOPED_TRACE(v);
    EXPECT_EQ((-seconds(v)).count(), -v);
    EXPECT_EQ((+seconds(v)).count(), v);
  }
}

// --- Scaling -----------------------------------------------------------------

TEST(DurationArithmetic, ScalarMultiplyDivideModulo) {
  struct {
    long long count;
    long long scalar;
    long long product;
    long long quotient;
    long long remainder;
  } const cases[] = {
      {7, 2, 14, 3, 1},
      {-7, 2, -14, -3, -1},  // toward zero, remainder
                             // takes the sign
      {7, -2, -14, -3, 1},
      {0, 5, 0, 0, 0},
      {6, 3, 18, 2, 0},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " by " << c.scalar);
    EXPECT_EQ((seconds(c.count) * c.scalar).count(), c.product);
    EXPECT_EQ((c.scalar * seconds(c.count)).count(), c.product);
    EXPECT_EQ((seconds(c.count) / c.scalar).count(), c.quotient);
    EXPECT_EQ((seconds(c.count) % c.scalar).count(), c.remainder);
  }
  // A floating scalar gives a floating count.
  auto const scaled = seconds(3) * 2.5;
  static_assert(std::is_same<decltype(scaled), duration<double> const>::value,
                "");
  EXPECT_EQ(scaled.count(), 7.5);
}

// Dividing a duration by a duration gives a plain number; the remainder is a
// duration of the common period. Both truncate toward zero.
TEST(DurationArithmetic, DurationByDuration) {
  struct {
    seconds lhs;
    milliseconds rhs;
    long long quotient;
    milliseconds remainder;
  } const cases[] = {
      {seconds(7), milliseconds(2000), 3, milliseconds(1000)},
      {seconds(-7), milliseconds(2000), -3, milliseconds(-1000)},
      {seconds(7), milliseconds(2500), 2, milliseconds(2000)},
      {seconds(1), milliseconds(3000), 0, milliseconds(1000)},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.lhs.count() << " s by " << c.rhs.count() << " ms");
    EXPECT_EQ(c.lhs / c.rhs, c.quotient);
    EXPECT_EQ((c.lhs % c.rhs).count(), c.remainder.count());
  }
  static_assert(
      std::is_same<decltype(seconds(1) / seconds(1)), long long>::value,
      "a ratio of durations is a number");
}

// --- Compound assignment and increments -------------------------------------

TEST(DurationArithmetic, CompoundAssignment) {
  seconds d(10);
  EXPECT_EQ((d += seconds(5)).count(), 15);
  EXPECT_EQ((d -= seconds(20)).count(), -5);
  EXPECT_EQ((d *= -3).count(), 15);
  EXPECT_EQ((d /= 4).count(), 3);
  EXPECT_EQ((d %= 2).count(), 1);
  d = seconds(17);
  EXPECT_EQ((d %= seconds(5)).count(), 2);
  EXPECT_EQ(d.count(), 2);

  // The compound operators return the object itself.
  seconds e(1);
  (e += seconds(1)) += seconds(1);
  EXPECT_EQ(e.count(), 3);

  // A finer operand converts implicitly only on the finer side.
  nanoseconds n(1);
  n += seconds(1);
  EXPECT_EQ(n.count(), 1000000001);
}

TEST(DurationArithmetic, IncrementAndDecrement) {
  seconds d(5);
  EXPECT_EQ((++d).count(), 6);
  EXPECT_EQ((d++).count(), 6);
  EXPECT_EQ(d.count(), 7);
  EXPECT_EQ((--d).count(), 6);
  EXPECT_EQ((d--).count(), 6);
  EXPECT_EQ(d.count(), 5);

  seconds z(0);
  EXPECT_EQ((--z).count(), -1);
}

// --- Comparisons -------------------------------------------------------------

// Well-formed, unambiguous and bool in both orders, in both language modes.
using int_ms = orvel::duration<int, zarvo::milli>;
using double_s = orvel::duration<double>;
static_assert(
    zarvo_test::equality_both_ways<orvel::seconds, orvel::milliseconds>(), "");
static_assert(
    zarvo_test::ordering_both_ways<orvel::seconds, orvel::milliseconds>(), "");
static_assert(zarvo_test::equality_both_ways<int_ms, orvel::nanoseconds>(), "");
static_assert(zarvo_test::ordering_both_ways<int_ms, orvel::nanoseconds>(), "");
static_assert(zarvo_test::equality_both_ways<double_s, orvel::microseconds>(),
              "");
static_assert(zarvo_test::ordering_both_ways<double_s, orvel::microseconds>(),
              "");
static_assert(zarvo_test::equality_both_ways<thirds, orvel::seconds>(), "");
static_assert(zarvo_test::ordering_both_ways<thirds, orvel::seconds>(), "");

// Constant expressions stay constant expressions.
static_assert(orvel::seconds(1) == orvel::milliseconds(1000), "");
static_assert(orvel::milliseconds(1000) == orvel::seconds(1), "");
static_assert(orvel::seconds(1) != orvel::milliseconds(999), "");
static_assert(orvel::milliseconds(999) < orvel::seconds(1), "");

#ifdef ZARVO_ORVEL_THREE_WAY_COMPARISON
// <=> has the category of the common representation's, in both orders and
// without ambiguity, also between periods neither converts to implicitly.
static_assert(zarvo_test::three_way_both_ways<
              orvel::seconds, orvel::milliseconds, std::strong_ordering>());
static_assert(zarvo_test::three_way_both_ways<int_ms, orvel::nanoseconds,
                                              std::strong_ordering>());
static_assert(zarvo_test::three_way_both_ways<double_s, orvel::microseconds,
                                              std::partial_ordering>());
static_assert(zarvo_test::three_way_both_ways<thirds, orvel::seconds,
                                              std::strong_ordering>());
static_assert(zarvo_test::three_way_both_ways<two_thirds, halves,
                                              std::strong_ordering>());
static_assert((orvel::seconds(1) <=> orvel::milliseconds(1000)) == 0);
static_assert((orvel::milliseconds(999) <=> orvel::seconds(1)) < 0);

// As the standard's, only where the common representation has <=>: a count
// ordered by < alone still has the written operators, and no <=>.
struct ordered_by_less {
  int v;
  friend constexpr bool operator==(ordered_by_less a, ordered_by_less b) {
    return a.v == b.v;
  }
  friend constexpr bool operator<(ordered_by_less a, ordered_by_less b) {
    return a.v < b.v;
  }
};
using counted_by_less = duration<ordered_by_less>;
static_assert(!zarvo_test::has_three_way<counted_by_less, counted_by_less>());
static_assert(zarvo_test::has_less<counted_by_less, counted_by_less>::value);
static_assert(counted_by_less(ordered_by_less{1}) <
              counted_by_less(ordered_by_less{2}));
static_assert(counted_by_less(ordered_by_less{1}) !=
              counted_by_less(ordered_by_less{2}));

TEST(DurationComparison, ThreeWayOfAFloatingCountIsPartial) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(double_s(nan) <=> orvel::seconds(1),
            std::partial_ordering::unordered);
  EXPECT_EQ(orvel::seconds(1) <=> double_s(nan),
            std::partial_ordering::unordered);
  EXPECT_EQ(double_s(1.5) <=> orvel::milliseconds(1500),
            std::partial_ordering::equivalent);
  EXPECT_EQ(orvel::milliseconds(1501) <=> double_s(1.5),
            std::partial_ordering::greater);
}
#endif

TEST(DurationComparison, AcrossPeriods) {
  struct {
    long long s;
    long long ms;
    int order;  // sign of s seconds - ms milliseconds
  } const cases[] = {
      {1, 1000, 0},   {1, 999, 1},    {1, 1001, -1},
      {-1, -1000, 0}, {-1, -999, -1}, {-1, -1001, 1},
      {0, 0, 0},      {0, -1, 1},     {0, 1, -1},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s << " s vs " << c.ms << " ms");
    expect_order(seconds(c.s), milliseconds(c.ms), c.order);
  }
  // Periods that do not divide one another: 2/3 s against 1/2 s.
  expect_order(two_thirds(3), seconds(2), 0);
  expect_order(two_thirds(1), halves(1), 1);
  expect_order(two_thirds(3), halves(4), 0);
  expect_order(two_thirds(3), halves(5), -1);
}

TEST(DurationComparison, MixedPeriodsAndCounts) {
  expect_order(orvel::seconds(1), orvel::milliseconds(1000), 0);
  expect_order(orvel::seconds(1), orvel::milliseconds(1001), -1);
  expect_order(orvel::seconds(-1), orvel::milliseconds(-1001), 1);
  expect_order(int_ms(1), orvel::nanoseconds(1000000), 0);
  expect_order(int_ms(-3), orvel::nanoseconds(-2999999), -1);
  expect_order(double_s(0.5), orvel::microseconds(500000), 0);
  expect_order(double_s(0.5), orvel::microseconds(499999), 1);
  // A third of a second is no whole number of milliseconds.
  expect_order(thirds(1), orvel::milliseconds(333), 1);
  expect_order(thirds(3), orvel::seconds(1), 0);
  expect_order(orvel::minutes(2), orvel::seconds(120), 0);
  expect_order(orvel::hours(1), orvel::minutes(61), -1);
}

// --- Rounding ----------------------------------------------------------------

TEST(DurationRounding, FloorCeilRoundToSeconds) {
  struct {
    long long ms;
    long long floor_s;
    long long ceil_s;
    long long round_s;
  } const cases[] = {
      {0, 0, 0, 0},
      {1000, 1, 1, 1},
      {-1000, -1, -1, -1},
      {1, 0, 1, 0},
      {-1, -1, 0, 0},
      {999, 0, 1, 1},
      {-999, -1, 0, -1},
      {1499, 1, 2, 1},
      {1501, 1, 2, 2},
      {-1499, -2, -1, -1},
      {-1501, -2, -1, -2},
      // Ties go to the even neighbour.
      {500, 0, 1, 0},
      {1500, 1, 2, 2},
      {2500, 2, 3, 2},
      {-500, -1, 0, 0},
      {-1500, -2, -1, -2},
      {-2500, -3, -2, -2},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ms << " ms");
    milliseconds const d(c.ms);
    EXPECT_EQ(orvel::floor<seconds>(d).count(), c.floor_s);
    EXPECT_EQ(orvel::ceil<seconds>(d).count(), c.ceil_s);
    EXPECT_EQ(orvel::round<seconds>(d).count(), c.round_s);
  }
}

TEST(DurationRounding, Abs) {
  struct {
    long long in;
    long long out;
  } const cases[] = {
      {0, 0}, {3, 3}, {-3, 3}, {LLONG_MAX, LLONG_MAX}, {-LLONG_MAX, LLONG_MAX}};
  for (auto const& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(orvel::abs(seconds(c.in)).count(), c.out);
  }
  EXPECT_EQ(orvel::abs(duration<double>(-1.5)).count(), 1.5);
}

// --- abs on a period that is not in lowest terms ------------------------

using sixty_hundredths = duration<int, ratio<60, 100>>;

static_assert(std::is_same<decltype(orvel::abs(sixty_hundredths(-1))),
                           sixty_hundredths>::value,
              "abs returns its argument's type, not the reduced one");
static_assert(orvel::abs(sixty_hundredths(-4)).count() == 4,
              "abs is a constant expression");

TEST(DurationAbs, KeepsAnUnreducedPeriod) {
  struct {
    int in;
    int out;
  } const cases[] = {{-3, 3}, {0, 0}, {5, 5}, {INT_MIN + 1, INT_MAX}};
  for (auto const& c : cases) {
    SCOPED_TRACE(c.in);
    sixty_hundredths const r = orvel::abs(sixty_hundredths(c.in));
    EXPECT_EQ(r.count(), c.out);
  }
}

// --- common_type --------------------------------------------------------

// A number type of a user's own, whose common type with itself is wider.
struct narrow_number {
  int v;
};
struct wide_number {
  long long v;
};

}  // namespace

template <>
struct zarvo::common_type<narrow_number, narrow_number> {
  using type = wide_number;
};

namespace {

static_assert(
    std::is_same<zarvo::common_type<narrow_number>::type, wide_number>::value,
    "one type is asked as a pair");
static_assert(std::is_same<zarvo::common_type<narrow_number const&>::type,
                           wide_number>::value,
              "the pair is of the decayed type");
static_assert(
    std::is_same<zarvo::common_type<narrow_number const, narrow_number&>::type,
                 wide_number>::value,
    "two types are decayed first");
static_assert(
    std::is_same<zarvo::common_type<duration<narrow_number, ratio<2, 4>>>::type,
                 duration<wide_number, ratio<1, 2>>>::value,
    "one duration: the common representation and the reduced period");
static_assert(std::is_same<zarvo::common_type<int const&>::type, int>::value,
              "");
static_assert(std::is_same<zarvo::common_type<sixty_hundredths>::type,
                           duration<int, ratio<3, 5>>>::value,
              "");

// --- treat_as_floating_point ------------------------------------------------

struct fixed_point {};

}  // namespace

template <>
struct zarvo::orvel::treat_as_floating_point<fixed_point> : std::true_type {};

namespace {

static_assert(orvel::treat_as_floating_point_v<double>, "");
static_assert(!orvel::treat_as_floating_point_v<long long>, "");
static_assert(orvel::treat_as_floating_point_v<fixed_point>,
              "follows a user's specialisation");

// --- Literals ----------------------------------------------------------------

// Reached the ways the standard's are: through the namespace of the
// durations, and through each of the two inline namespaces.
namespace through_orvel {
using namespace zarvo::orvel;
constexpr auto value = 2h + 3min;
}  // namespace through_orvel
namespace through_literals {
using namespace zarvo::orvel::literals;
constexpr auto value = 2h + 3min;
}  // namespace through_literals
namespace through_chrono_literals {
using namespace zarvo::orvel::chrono_literals;
constexpr auto value = 2h + 3min;
}  // namespace through_chrono_literals
namespace through_both {
using namespace zarvo::orvel::literals::chrono_literals;
constexpr auto value = 2h + 3min;
}  // namespace through_both
static_assert(through_orvel::value == minutes(123), "");
static_assert(through_literals::value == minutes(123), "");
static_assert(through_chrono_literals::value == minutes(123), "");
static_assert(through_both::value == minutes(123), "");

using namespace zarvo::orvel::literals;

// An integer literal is the standard alias; a floating one counts in long
// double, with the same period.
static_assert(std::is_same<decltype(1h), hours>::value, "");
static_assert(std::is_same<decltype(1min), minutes>::value, "");
static_assert(std::is_same<decltype(1s), seconds>::value, "");
static_assert(std::is_same<decltype(1ms), milliseconds>::value, "");
static_assert(std::is_same<decltype(1us), microseconds>::value, "");
static_assert(std::is_same<decltype(1ns), nanoseconds>::value, "");
static_assert(std::is_same<decltype(1.5h),
                           duration<long double, zarvo::ratio<3600>>>::value,
              "");
static_assert(std::is_same<decltype(1.5min),
                           duration<long double, zarvo::ratio<60>>>::value,
              "");
static_assert(std::is_same<decltype(1.5s), duration<long double>>::value, "");
static_assert(
    std::is_same<decltype(1.5ms), duration<long double, zarvo::milli>>::value,
    "");
static_assert(
    std::is_same<decltype(1.5us), duration<long double, zarvo::micro>>::value,
    "");
static_assert(
    std::is_same<decltype(1.5ns), duration<long double, zarvo::nano>>::value,
    "");

// Constant expressions, and durations like any other.
static_assert(1h == 60min && 1min == 60s && 1s == 1000ms && 1ms == 1000us &&
                  1us == 1000ns,
              "");
static_assert(std::is_same<decltype(2s + 250ms), milliseconds>::value, "");
static_assert((2s + 250ms).count() == 2250, "");
static_assert(0.5min == 30s && 1.5h == 90min && 2.5ms == 2500us, "");

TEST(DurationLiterals, IntegersInEveryBase) {
  struct {
    nanoseconds literal;
    long long count;
  } const cases[] = {
      {0ns, 0},
      {7ns, 7},
      {1'000'000ns, 1000000},
      {0x1Fns, 31},
      {0XffFFns, 65535},
      {017ns, 15},  // octal
      {0b101ns, 5},
      {0B1'0000ns, 16},
      {0x7fff'ffff'ffff'ffffns, LLONG_MAX},
      {9223372036854775807ns, LLONG_MAX},  // the largest that fits
      {0777777777777777777777ns, LLONG_MAX},
  };
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].literal.count(), cases[i].count);
  }
  EXPECT_EQ((9223372036854775807h).count(), LLONG_MAX);
  // Negative values are the negation of a literal, as for the built-ins.
  EXPECT_EQ((-5s).count(), -5);
  EXPECT_EQ((-9223372036854775807ns - 1ns).count(), LLONG_MIN);
}

TEST(DurationLiterals, FloatingCountsKeepTheirFraction) {
  EXPECT_EQ((1.5h).count(), 1.5L);
  EXPECT_EQ((0.25min).count(), 0.25L);
  EXPECT_EQ((2.5s).count(), 2.5L);
  EXPECT_EQ((1e3ms).count(), 1000.0L);
  EXPECT_EQ((0x1p-2us).count(), 0.25L);
  EXPECT_EQ((.5ns).count(), 0.5L);
  // Into an integer count only through a cast, as any floating duration.
  EXPECT_EQ(orvel::duration_cast<seconds>(2.9s).count(), 2);
  EXPECT_EQ(orvel::round<nanoseconds>(1.5us).count(), 1500);
}

}  // namespace
