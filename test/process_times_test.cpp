// The triple of the combined process clock as a number: its own arithmetic
// and order, and what that gives durations and time points of it. Built as
// C++17 and as C++20 (see support/comparisons.hpp).
#include <zarvo/orvel/io.hpp>  // so that failures print the values
#include <zarvo/orvel/process_cpu_clocks.hpp>

#include "support/comparisons.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <type_traits>
#include <utility>

#ifdef ZARVO_ORVEL_THREE_WAY_COMPARISON
#include <compare>
#endif

namespace {

namespace orvel = zarvo::orvel;
using orvel::duration;
using orvel::nanoseconds;
using orvel::process_cpu_clock;
using orvel::process_times;
using orvel::seconds;
using zarvo_test::expect_equality;
using zarvo_test::expect_order;
using zarvo_test::expect_three_way;

using times = process_times<long long>;
using times_ns = process_cpu_clock::duration;
using times_ms = duration<times, zarvo::milli>;
using times_s = duration<times>;

// Tells at compile time whether L * R compiles. The unnamed third parameter defaults to void, so
// can_multiply<L, R> means can_multiply<L, R, void>; this primary template answers false unless
// the specialization below matches.
template <class L, class R, class = void>
struct can_multiply : std::false_type {};
// The cast to void makes the decltype void whatever the product's type, which is what matches the
// default argument. If no operator* accepts the operands, substitution fails and this
// specialization drops out without an error.
template <class L, class R>
struct can_multiply<L, R, decltype(void(std::declval<L>() * std::declval<R>()))>
    : std::true_type {};

// The same detection for L / R. The order of the arguments matters here: L is the dividend and R
// the divisor.
template <class L, class R, class = void>
struct can_divide : std::false_type {};
template <class L, class R>
struct can_divide<L, R, decltype(void(std::declval<L>() / std::declval<R>()))>
    : std::true_type {};

// --- Types -------------------------------------------------------------------

static_assert(std::is_trivially_copyable<times>::value, "plain value");
// Fails if the triple gains a member, a base with data or padding.
static_assert(sizeof(times) == 3 * sizeof(long long), "three counts only");
// A time point stores its triple and nothing more, so wrapping a reading costs no space.
static_assert(sizeof(process_cpu_clock::time_point) == sizeof(times), "");

// The common type is found for the member type and wrapped again: int and long long give long
// long, hence a triple of long long.
static_assert(std::is_same<zarvo::common_type<process_times<int>,
                                              process_times<long long>>::type,
                           times>::value,
              "");
// With durations as members the finer period wins, since whole seconds can be written as
// nanoseconds without loss but not the other way round.
static_assert(std::is_same<zarvo::common_type<process_times<nanoseconds>,
                                              process_times<seconds>>::type,
                           process_times<nanoseconds>>::value,
              "");
// The calls to now() stand inside decltype and are never evaluated, so no clock is read here.
static_assert(
    std::is_same<decltype(process_cpu_clock::now() - process_cpu_clock::now()),
                 times_ns>::value,
    "the difference of two readings is the clock's duration");
// The members take the common type of long long and double. Were the scalar converted to long long
// instead, a factor such as 0.5 would become 0.
static_assert(
    std::is_same<decltype(times() * 2.0), process_times<double>>::value, "");
static_assert(std::is_same<decltype(times_ns() * 2), times_ns>::value, "");
// A floating divisor changes only the representation; the period stays nano.
static_assert(std::is_same<decltype(times_ns() / 2.0),
                           duration<process_times<double>, zarvo::nano>>::value,
              "");

// Scaling is by a number; a triple or a duration is no scalar.
static_assert(can_multiply<times, int>::value, "");
static_assert(can_multiply<int, times>::value, "");
// For this to be false rather than a compile error, the operators must be ruled out by their
// declarations. A failure inside an operator's body would come too late for the detection above.
static_assert(!can_multiply<times, times>::value, "");
static_assert(!can_multiply<times_ns, times_ns>::value, "");
static_assert(!can_multiply<times_ns, nanoseconds>::value, "");
static_assert(!can_divide<times, times>::value, "");

// A triple converts implicitly where its members do, never from a number.
static_assert(std::is_convertible<process_times<int>, times>::value, "");
static_assert(std::is_convertible<times, process_times<double>>::value, "");
// Seconds to nanoseconds multiplies by a whole number, so nothing is lost and no cast is needed.
// The reverse, checked next, would drop the remainder and so must not happen implicitly.
static_assert(std::is_convertible<process_times<seconds>,
                                  process_times<nanoseconds>>::value,
              "");
static_assert(!std::is_convertible<process_times<nanoseconds>,
                                   process_times<seconds>>::value,
              "");
// One number does not say which of real, user and system it is meant for.
static_assert(!std::is_convertible<long long, times>::value, "");

// Durations of triples follow the same rules as those of numbers.
static_assert(std::is_convertible<times_s, times_ns>::value, "finer");
static_assert(!std::is_convertible<times_ns, times_s>::value, "coarser");
// The target counts in seconds, a coarser period, yet the conversion is implicit because double
// members can hold the fraction: 1500000000 ns becomes 1.5.
static_assert(
    std::is_convertible<times_ns, duration<process_times<double>>>::value,
    "into floating members");
// The trait answers for the member type, not for the triple as a class: true for double here,
// false for long long below.
static_assert(orvel::treat_as_floating_point<process_times<double>>::value, "");
static_assert(!orvel::treat_as_floating_point<times>::value, "");

// All of it is constant-expression arithmetic.
static_assert((times(5, 4, 3) - times(1, 1, 1)) == times(4, 3, 2), "");
// Both operands are brought to nanoseconds first, so 1 s + 1 ns gives 1000000001 in the real
// member. An overflow on the way would be a compile error, as this is a constant expression.
static_assert((times_s(times(1, 2, 3)) + times_ns(times(1, 1, 1))).count() ==
                  times(1000000001, 2000000001, 3000000001),
              "");

// --- The triple's own arithmetic
// ----------------------------------------------

TEST(ProcessTimes, MemberwiseArithmetic) {
  // The last row works at the edge of the range. It uses LLONG_MIN + 1, which equals -LLONG_MAX,
  // because the checks below also form b - a and negate it, and LLONG_MIN itself has no positive
  // counterpart.
  struct {
    times a;
    times b;
    times sum;
    times difference;
  } const cases[] = {
      {times(5, 4, 3), times(1, 2, 3), times(6, 6, 6), times(4, 2, 0)},
      {times(0, 0, 0), times(1, 2, 3), times(1, 2, 3), times(-1, -2, -3)},
      {times(-7, 0, 9), times(-7, 0, 9), times(-14, 0, 18), times(0, 0, 0)},
      {times(LLONG_MAX, LLONG_MIN + 1, 0), times(0, 0, LLONG_MAX),
       times(LLONG_MAX, LLONG_MIN + 1, LLONG_MAX),
       times(LLONG_MAX, LLONG_MIN + 1, -LLONG_MAX)},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "{" << c.a.real << ";" << c.a.user << ";" << c.a.system
                 << "} and {" << c.b.real << ";" << c.b.user << ";"
                 << c.b.system << "}");
    EXPECT_EQ(c.a + c.b, c.sum);
    EXPECT_EQ(c.a - c.b, c.difference);
    EXPECT_EQ(c.b + c.a, c.sum);
    // Unary minus is checked through the reversed difference: in the first row b - a is {-4;-2;0},
    // and negating it gives {4;2;0}.
    EXPECT_EQ(-(c.b - c.a), c.difference);
    EXPECT_EQ(+c.a, c.a);

    // Works on a copy, and the subtraction starts from the sum just formed, so the pair must lead
    // back to a exactly.
    times t = c.a;
    t += c.b;
    EXPECT_EQ(t, c.sum);
    t -= c.b;
    EXPECT_EQ(t, c.a);
  }
}

TEST(ProcessTimes, ScalingByANumber) {
  // The rows with -7 tell truncation from flooring: -7 / 2 must be -3, not -4. The divisor s must
  // not be 0 in any row, as the members are integers.
  struct {
    times t;
    long long s;
    times product;
    times quotient;  // each member toward zero
  } const cases[] = {
      {times(6, 4, 2), 2, times(12, 8, 4), times(3, 2, 1)},
      {times(7, -7, 1), 2, times(14, -14, 2), times(3, -3, 0)},
      {times(7, -7, 1), -2, times(-14, 14, -2), times(-3, 3, 0)},
      {times(9, 6, 3), 1, times(9, 6, 3), times(9, 6, 3)},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << "{" << c.t.real << ";" << c.t.user << ";"
                                    << c.t.system << "} by " << c.s);
    EXPECT_EQ(c.t * c.s, c.product);
    // The scalar on the left is an expression of its own and needs its own support.
    EXPECT_EQ(c.s * c.t, c.product);
    EXPECT_EQ(c.t / c.s, c.quotient);
  }
  // A floating scalar gives floating members.
  process_times<double> const half = times(3, 2, 1) * 0.5;
  // 1.5, 1.0 and 0.5 are exact in binary, so plain equality is enough.
  EXPECT_EQ(half, process_times<double>(1.5, 1.0, 0.5));
}

// Equality member by member; the order lexicographic over real, user,
// system, so it is total and agrees with ==.
TEST(ProcessTimes, ComparisonsAreLexicographic) {
  // Some rows would come out differently if the members were added up: {-1;0;0} sums to -1 and
  // {0;-5;-5} to -10, yet the first is the smaller because real decides alone.
  struct {
    times a;
    times b;
    int order;  // sign of a against b
  } const cases[] = {
      {times(1, 2, 3), times(1, 2, 3), 0},
      {times(1, 2, 3), times(2, 0, 0), -1},  // real decides
      {times(2, 0, 0), times(1, 9, 9), 1},
      {times(1, 2, 3), times(1, 3, 0), -1},  // then user
      {times(1, 3, 0), times(1, 2, 9), 1},
      {times(1, 2, 3), times(1, 2, 4), -1},  // then system
      {times(1, 2, 4), times(1, 2, 3), 1},
      {times(-1, 0, 0), times(0, -5, -5), -1},
      {times(0, 0, 0), times(), 0},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << "{" << c.a.real << ";" << c.a.user << ";"
                                    << c.a.system << "} vs {" << c.b.real << ";"
                                    << c.b.user << ";" << c.b.system << "}");
    expect_order(c.a, c.b, c.order);
  }
  // Across representations, through the members' own comparisons.
  EXPECT_TRUE(process_times<int>(1, 2, 3) == times(1, 2, 3));
  EXPECT_TRUE(process_times<double>(1, 2, 2.5) < times(1, 2, 3));
  // The raw counts 1 and 1000000000 differ; the triples are equal only because each pair of
  // members is compared in a common unit.
  EXPECT_TRUE(process_times<seconds>(seconds(1), seconds(0), seconds(0)) ==
              process_times<nanoseconds>(nanoseconds(1000000000),
                                         nanoseconds(0), nanoseconds(0)));
}

// Well-formed, unambiguous and bool in both orders, in both language modes.
using times_d = orvel::process_times<double>;
// Both orders matter for mixed types: C++20 also tries == with its operands swapped, which can
// make a call ambiguous that was fine in C++17.
static_assert(zarvo_test::equality_both_ways<times, times_d>(), "");
static_assert(zarvo_test::ordering_both_ways<times, times_d>(), "");
static_assert(zarvo_test::equality_both_ways<times_ns, times_ns>(), "");
static_assert(zarvo_test::ordering_both_ways<times_ns, times_ns>(), "");
static_assert(
    zarvo_test::equality_both_ways<orvel::process_cpu_clock::time_point,
                                   orvel::process_cpu_clock::time_point>(),
    "");

#ifdef ZARVO_ORVEL_THREE_WAY_COMPARISON
// <=> in the same lexicographic order, of the members' category, so that
// durations and time points of triples have it too.
static_assert(
    zarvo_test::three_way_both_ways<times, times, std::strong_ordering>());
// A double member may be NaN, which is neither less than, equal to nor greater than a number, so
// the category can be no stronger than partial.
static_assert(
    zarvo_test::three_way_both_ways<times, times_d, std::partial_ordering>());
static_assert(zarvo_test::three_way_both_ways<times_ns, times_ns,
                                              std::strong_ordering>());
static_assert(zarvo_test::three_way_both_ways<
              orvel::process_cpu_clock::time_point,
              orvel::process_cpu_clock::time_point, std::strong_ordering>());
static_assert((times(1, 2, 3) <=> times(1, 2, 4)) < 0);
#endif

TEST(ProcessTimes, ComparisonsAcrossRepresentations) {
  // Ordered by real time, then user, then system.
  expect_order(times(1, 2, 3), times_d(1.0, 2.0, 3.0), 0);
  // Guards against converting the double side to integers: 3.5 would become 3 and the two would
  // compare equal.
  expect_order(times(1, 2, 3), times_d(1.0, 2.0, 3.5), -1);
  expect_order(times(2, 0, 0), times_d(1.0, 9.0, 9.0), 1);
  expect_order(times(1, 3, 0), times_d(1.0, 2.0, 9.0), 1);
  expect_order(times_ns(times(4, 5, 6)), times_ns(times(4, 5, 6)), 0);
  // User decides, 5 against 6, although the system members 6 and 0 point the other way.
  expect_order(times_ns(times(4, 5, 6)), times_ns(times(4, 6, 0)), -1);
  using cpu_point = orvel::process_cpu_clock::time_point;
  expect_equality(cpu_point(times_ns(times(7, 8, 9))),
                  cpu_point(times_ns(times(7, 8, 9))), true);
  expect_three_way(cpu_point(times_ns(times(7, 8, 9))),
                   cpu_point(times_ns(times(7, 9, 0))), -1);
  // Only the last member differs, and by one, so equality has to look at all three.
  expect_equality(cpu_point(times_ns(times(7, 8, 9))),
                  cpu_point(times_ns(times(7, 8, 10))), false);
}

TEST(ProcessTimes, ConvertsMemberByMember) {
  // The seconds are converted implicitly by the initialization, each member scaled by 1000000000
  // and keeping its sign.
  process_times<nanoseconds> const ns =
      process_times<seconds>(seconds(1), seconds(-2), seconds(3));
  EXPECT_EQ(ns.real.count(), 1000000000);
  EXPECT_EQ(ns.user.count(), -2000000000);
  // This value is beyond 32 bits, so the scaling must be done in the wider type and not in int.
  EXPECT_EQ(ns.system.count(), 3000000000);
  times const wide = process_times<int>(INT_MAX, INT_MIN, 0);
  EXPECT_EQ(wide, times(INT_MAX, INT_MIN, 0));
}

// --- Durations and time points of triples
// ---------------------------------------

TEST(ProcessTimesDuration, DifferenceOfTwoReadings) {
  // Each row holds two readings and the expected to - from. In the first, real goes from
  // 5000000000 to 5200000000, giving 200000000.
  struct {
    times from;
    times to;
    times elapsed;
  } const cases[] = {
      {times(5000000000, 450000000, 100000000),
       times(5200000000, 630000000, 110000000),
       times(200000000, 180000000, 10000000)},
      {times(), times(1, 2, 3), times(1, 2, 3)},
      {times(1, 2, 3), times(1, 2, 3), times()},
      // A later reading of fewer user ticks (a child's time not yet
      // collected, say) gives a negative member, not a wrapped one.
      {times(10, 20, 30), times(20, 10, 30), times(10, -10, 0)},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "elapsed {" << c.elapsed.real << ";" << c.elapsed.user
                 << ";" << c.elapsed.system << "}");
    process_cpu_clock::time_point const p0{times_ns(c.from)};
    process_cpu_clock::time_point const p1{times_ns(c.to)};
    times_ns const d = p1 - p0;
    EXPECT_EQ(d.count(), c.elapsed);
    EXPECT_EQ(p0 + d, p1);
    EXPECT_EQ(p1 - d, p0);
    // Swapping the readings must negate every member: the last row gives {-10;10;0}.
    EXPECT_EQ((p0 - p1).count(), -c.elapsed);
    EXPECT_EQ(-d, p0 - p1);

    process_cpu_clock::time_point moved = p0;
    moved += d;
    EXPECT_EQ(moved, p1);
    moved -= d;
    EXPECT_EQ(moved, p0);
  }
}

TEST(ProcessTimesDuration, ArithmeticAcrossPeriods) {
  // The first column counts seconds, the rest nanoseconds. In the second row -1 s + 1 ns is
  // -1000000000 + 1 = -999999999.
  struct {
    times seconds_part;
    times nanoseconds_part;
    times sum_ns;
    times difference_ns;
  } const cases[] = {
      {times(1, 0, 2), times(5, 6, 7), times(1000000005, 6, 2000000007),
       times(999999995, -6, 1999999993)},
      {times(-1, 1, 0), times(1, 1, 1), times(-999999999, 1000000001, 1),
       times(-1000000001, 999999999, -1)},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "sum {" << c.sum_ns.real << ";" << c.sum_ns.user << ";"
                 << c.sum_ns.system << "}");
    times_s const a(c.seconds_part);
    times_ns const b(c.nanoseconds_part);
    EXPECT_EQ((a + b).count(), c.sum_ns);
    EXPECT_EQ((a - b).count(), c.difference_ns);
    EXPECT_EQ(a + b, b + a);
    EXPECT_EQ(a + b, times_ns(c.sum_ns));
  }

  times_ns d(times(10, 20, 30));
  d += times_ns(times(1, 1, 1));
  EXPECT_EQ(d.count(), times(11, 21, 31));
  // The coarser operand is converted to nanoseconds before it is subtracted; being zero, it must
  // leave d as it was.
  d -= times_s(times(0, 0, 0));
  EXPECT_EQ(d.count(), times(11, 21, 31));
}

TEST(ProcessTimesDuration, ComparisonsAcrossPeriods) {
  // Seconds are scaled to milliseconds before comparing. In the third row 1 becomes 1000, which
  // exceeds 999 and settles the order, so the 5000s after it do not count.
  struct {
    times s;
    times ms;
    int order;
  } const cases[] = {
      {times(1, 1, 1), times(1000, 1000, 1000), 0},
      {times(1, 1, 1), times(1000, 1000, 1001), -1},
      {times(1, 1, 1), times(999, 5000, 5000), 1},
      {times(0, 2, 0), times(0, 1999, 99999), 1},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << "case order " << c.order);
    expect_order(times_s(c.s), times_ms(c.ms), c.order);
  }
}

TEST(ProcessTimesDuration, ScalingByANumber) {
  // Integer scaling keeps integer members, so 200 / 3 is 66 and -5 / 2 is -2. Dividing by -1 gives
  // the same as multiplying by it.
  struct {
    times t;
    long long s;
    times product;
    times quotient;
  } const cases[] = {
      {times(300, 200, 100), 3, times(900, 600, 300), times(100, 66, 33)},
      {times(-5, 5, 0), 2, times(-10, 10, 0), times(-2, 2, 0)},
      {times(-5, 5, 0), -1, times(5, -5, 0), times(5, -5, 0)},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << "by " << c.s);
    times_ns const d(c.t);
    EXPECT_EQ((d * c.s).count(), c.product);
    EXPECT_EQ((c.s * d).count(), c.product);
    EXPECT_EQ((d / c.s).count(), c.quotient);
  }
  // The mean of four laps, in floating members.
  auto const mean = times_ns(times(10, 5, 1)) / 4.0;
  // The count is still in nanoseconds: 10 / 4 = 2.5, 5 / 4 = 1.25 and 1 / 4 = 0.25, each exact in
  // binary.
  EXPECT_EQ(mean.count(), process_times<double>(2.5, 1.25, 0.25));
}

// Each member converts as a duration of its own would: truncating toward
// zero into a coarser unit, exactly into a finer one.
TEST(ProcessTimesDuration, CastConvertsEachMember) {
  // 1999999999 ns is 1999 ms and 1 s, with no rounding up, and its negative gives -1 s, not -2.
  // The last row shows that the cast must not multiply on the way, as LLONG_MAX has no room for
  // it.
  struct {
    times ns;
    times ms;
    times s;
  } const cases[] = {
      {times(1999999999, 1000000, 999999), times(1999, 1, 0), times(1, 0, 0)},
      {times(-1999999999, -1000000, -999999), times(-1999, -1, 0),
       times(-1, 0, 0)},
      {times(), times(), times()},
      {times(LLONG_MAX, LLONG_MIN, 0), times(9223372036854, -9223372036854, 0),
       times(9223372036, -9223372036, 0)},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << "{" << c.ns.real << ";" << c.ns.user
                                    << ";" << c.ns.system << "}");
    times_ns const d(c.ns);
    EXPECT_EQ(orvel::duration_cast<times_ms>(d).count(), c.ms);
    EXPECT_EQ(orvel::duration_cast<times_s>(d).count(), c.s);
  }
  // Finer, implicitly, and exactly.
  times_ns const up = times_s(times(2, -3, 0));
  EXPECT_EQ(up.count(), times(2000000000, -3000000000, 0));
  // duration_cast also accepts a finer target, where the implicit conversion would have done.
  EXPECT_EQ(orvel::duration_cast<times_ns>(times_ms(times(1, 2, 3))).count(),
            times(1000000, 2000000, 3000000));
}

TEST(ProcessTimesDuration, ZeroMinMax) {
  // Each limit fills all three members with the limit of the member type.
  EXPECT_EQ(times_ns::zero().count(), times(0, 0, 0));
  EXPECT_EQ(times_ns::min().count(), times(LLONG_MIN, LLONG_MIN, LLONG_MIN));
  EXPECT_EQ(times_ns::max().count(), times(LLONG_MAX, LLONG_MAX, LLONG_MAX));
  // A default time point is the epoch itself, so its distance from the epoch is zero in every
  // member.
  EXPECT_EQ(process_cpu_clock::time_point().time_since_epoch(),
            times_ns::zero());
  EXPECT_EQ(process_cpu_clock::time_point::max().time_since_epoch(),
            times_ns::max());
  // The order is settled by real alone, LLONG_MIN against 0.
  EXPECT_LT(process_cpu_clock::time_point::min(),
            process_cpu_clock::time_point());
  EXPECT_LT(process_cpu_clock::time_point(),
            process_cpu_clock::time_point::max());
}

}  // namespace
