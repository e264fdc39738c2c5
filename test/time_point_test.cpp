// Time points: a duration since a clock's epoch, tagged with the clock;
// their arithmetic, comparisons and rounding. Built as C++17 and as C++20
// (see support/comparisons.hpp).
#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/system_clocks.hpp>
#include <zarvo/orvel/thread_clock.hpp>
#include <zarvo/orvel/time_point.hpp>

#include "support/clocks.hpp"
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
using orvel::milliseconds;
using orvel::nanoseconds;
using orvel::seconds;
using orvel::time_point;
using zarvo_test::expect_order;

// Two clocks with the same duration: their time points must not mix.
struct clock_a {
  using duration = nanoseconds;
};
// It has the same members as clock_a, so when the two refuse to mix, the cause can only be the
// clock type itself and not a difference in duration.
struct clock_b {
  using duration = nanoseconds;
};

using a_ns = time_point<clock_a>;
using a_ms = time_point<clock_a, milliseconds>;
using a_s = time_point<clock_a, seconds>;
using b_ns = time_point<clock_b>;

// The primary template is the fallback answer. It is picked when the == expression in the
// specialization below does not compile, so a missing operator yields false instead of a build
// error.
template <class L, class R, class = void>
struct can_compare : std::false_type {};
// The cast to void makes the third argument match the default void of the primary. Without it, an
// operator returning bool would give a specialization that can_compare<L, R> does not select, and
// the trait would be false for everything.
template <class L, class R>
struct can_compare<L, R, decltype(void(std::declval<L>() == std::declval<R>()))>
    : std::true_type {};

// Same detection scheme as can_compare, applied to L - R in that order. The operands come from
// declval and are not evaluated, so neither type has to be default-constructible.
template <class L, class R, class = void>
struct can_subtract : std::false_type {};
template <class L, class R>
struct can_subtract<L, R, decltype(void(std::declval<L>() - std::declval<R>()))>
    : std::true_type {};

static_assert(std::is_same<a_ns::duration, nanoseconds>::value,
              "the duration defaults to the clock's");
// The literal counts used with this type further down, such as 2000000000 for two seconds, rely on
// its unit being the nanosecond.
static_assert(std::is_same<orvel::system_clock::time_point,
                           time_point<orvel::system_clock, nanoseconds>>::value,
              "");
// The clock is a template argument and must not take up storage in the object.
static_assert(sizeof(a_ns) == sizeof(long long), "one duration only");
static_assert(std::is_trivially_copyable<a_ns>::value, "plain value");

// The clock is part of the type.
static_assert(!std::is_convertible<a_ns, b_ns>::value, "");
// is_constructible also covers explicit construction, so this is stronger than the is_convertible
// check above it: even a written-out b_ns(a_ns()) must be refused.
static_assert(!std::is_constructible<b_ns, a_ns>::value, "");
static_assert(!std::is_convertible<orvel::system_clock::time_point,
                                   orvel::steady_clock::time_point>::value,
              "");
static_assert(!std::is_constructible<orvel::steady_clock::time_point,
                                     orvel::system_clock::time_point>::value,
              "");
// Both negative checks need the positive ones that follow. A trait that was false by mistake would
// pass here, but would fail for a_ns against a_s.
static_assert(!can_compare<a_ns, b_ns>::value, "");
static_assert(!can_subtract<a_ns, b_ns>::value, "");
static_assert(can_compare<a_ns, a_s>::value, "");
static_assert(can_subtract<a_ns, a_s>::value, "");

// Within one clock, only the lossless direction is implicit.
static_assert(std::is_convertible<a_s, a_ns>::value, "");
// Whole seconds cannot hold a count such as 1999999999 ns, so this direction has to be spelled out
// with time_point_cast, which drops the remainder.
static_assert(!std::is_convertible<a_ns, a_s>::value, "");
static_assert(!std::is_convertible<nanoseconds, a_ns>::value,
              "a duration becomes a time point only on request");

// Arithmetic results take the common duration.
static_assert(std::is_same<decltype(a_s() + milliseconds(1)), a_ms>::value, "");
// A duration on the left needs an overload of its own. Subtraction has no such counterpart here,
// since a duration minus a point has no meaning.
static_assert(std::is_same<decltype(milliseconds(1) + a_s()), a_ms>::value, "");
static_assert(std::is_same<decltype(a_s() - milliseconds(1)), a_ms>::value, "");
// Subtracting two points gives a plain duration in the finer of the two units, and the clock is no
// longer part of the type.
static_assert(std::is_same<decltype(a_ns() - a_s()), nanoseconds>::value, "");

static_assert(a_ns().time_since_epoch().count() == 0, "constant expression");

TEST(TimePoint, DefaultIsTheEpoch) {
  EXPECT_EQ(a_ns().time_since_epoch().count(), 0);
  EXPECT_EQ(a_s().time_since_epoch().count(), 0);
  EXPECT_EQ(orvel::system_clock::time_point().time_since_epoch().count(), 0);
  EXPECT_EQ(orvel::steady_clock::time_point().time_since_epoch().count(), 0);
}

// The extreme values show that the constructor and time_since_epoch pass the count through
// unchanged. Arithmetic on the way, such as a negation of LLONG_MIN, would overflow.
TEST(TimePoint, HoldsTheDurationItIsGiven) {
  static long long const cases[] = {0, 1, -1, 1500000000, LLONG_MAX, LLONG_MIN};
  for (long long const v : cases) {
    SCOPED_TRACE(v);
    EXPECT_EQ(a_ns(nanoseconds(v)).time_since_epoch().count(), v);
  }
}

// The initialization is an implicit conversion, which is what this test needs: -3 s times
// 1000000000 gives -3000000000 ns, with the sign kept.
TEST(TimePoint, ConvertsToAFinerDuration) {
  a_ns const t = a_s(seconds(-3));
  EXPECT_EQ(t.time_since_epoch().count(), -3000000000LL);
}

// Counts are signed on both sides. For -2 s and -1 ms the sum is -2000 - 1 = -2001 and the
// difference is -2000 + 1 = -1999.
TEST(TimePoint, AddAndSubtractDurations) {
  struct {
    long long s;
    long long ms;
    long long sum_ms;
    long long difference_ms;
  } const cases[] = {
      {1, 500, 1500, 500},    {0, 0, 0, 0},           {0, -1, -1, 1},
      {-1, 500, -500, -1500}, {-2, -1, -2001, -1999},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s << " s, " << c.ms << " ms");
    a_s const t(seconds(c.s));
    EXPECT_EQ((t + milliseconds(c.ms)).time_since_epoch().count(), c.sum_ms);
    EXPECT_EQ((milliseconds(c.ms) + t).time_since_epoch().count(), c.sum_ms);
    EXPECT_EQ((t - milliseconds(c.ms)).time_since_epoch().count(),
              c.difference_ms);
  }
}

// The steps share one point, so their order matters: 10 + 5 = 15, then 15 - 20 = -5, then -5 +
// 1000000000 = 999999995. The first two read the value of the assignment expression itself, so the
// operators have to return the updated point.
TEST(TimePoint, CompoundAssignment) {
  a_ns t(nanoseconds(10));
  EXPECT_EQ((t += nanoseconds(5)).time_since_epoch().count(), 15);
  EXPECT_EQ((t -= nanoseconds(20)).time_since_epoch().count(), -5);
  t += seconds(1);  // a coarser duration converts to the point's own
  EXPECT_EQ(t.time_since_epoch().count(), 999999995);
}

// The first case is 5 - 1000000000 = -999999995. Each row is also checked with the operands
// swapped by negating elapsed_ns, so a row must not use LLONG_MIN there, as its negation
// overflows.
TEST(TimePoint, DifferenceIsTheElapsedDuration) {
  struct {
    long long lhs_ns;
    long long rhs_s;
    long long elapsed_ns;
  } const cases[] = {
      {5, 1, -999999995},  {1000000000, 1, 0}, {3000000000, 1, 2000000000},
      {0, -1, 1000000000}, {-1, 0, -1},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lhs_ns << " ns - " << c.rhs_s << " s");
    a_ns const lhs(nanoseconds(c.lhs_ns));
    a_s const rhs(seconds(c.rhs_s));
    EXPECT_EQ((lhs - rhs).count(), c.elapsed_ns);
    EXPECT_EQ((rhs - lhs).count(), -c.elapsed_ns);
  }
}

// Well-formed, unambiguous and bool in both orders, in both language modes.
using wall_ns = orvel::system_clock::time_point;
using wall_s = orvel::time_point<orvel::system_clock, orvel::seconds>;
using steady_ms = orvel::time_point<orvel::steady_clock, orvel::milliseconds>;
static_assert(zarvo_test::equality_both_ways<wall_ns, wall_s>(), "");
static_assert(zarvo_test::ordering_both_ways<wall_ns, wall_s>(), "");
static_assert(zarvo_test::equality_both_ways<orvel::steady_clock::time_point,
                                             steady_ms>(),
              "");
static_assert(zarvo_test::ordering_both_ways<orvel::steady_clock::time_point,
                                             steady_ms>(),
              "");
// Readings of different clocks stay apart.
static_assert(!zarvo_test::equality_is_bool<
                  wall_ns, orvel::steady_clock::time_point>::value,
              "");
static_assert(!zarvo_test::has_less<wall_ns, steady_ms>::value, "");

// Equality has to be usable in a constant expression and must bring both sides to one unit first:
// 2 s becomes 2000000000 ns.
static_assert(wall_s(orvel::seconds(2)) ==
                  wall_ns(orvel::nanoseconds(2000000000)),
              "");

// Periods that neither converts to implicitly.
using a_halves =
    time_point<clock_a, orvel::duration<long long, zarvo::ratio<1, 2>>>;
using a_thirds =
    time_point<clock_a, orvel::duration<long long, zarvo::ratio<1, 3>>>;
using a_double = time_point<clock_a, orvel::duration<double>>;

#ifdef ZARVO_ORVEL_THREE_WAY_COMPARISON
// <=> wherever the durations compare with it (the standard's
// three_way_comparable_with, which asks std::common_type of them), of
// their category, in both orders and without ambiguity; never across
// clocks.
static_assert(
    zarvo_test::three_way_both_ways<wall_ns, wall_s, std::strong_ordering>());
static_assert(
    zarvo_test::three_way_both_ways<orvel::steady_clock::time_point, steady_ms,
                                    std::strong_ordering>());
// Neither a half nor a third of a second is a multiple of the other, so both sides are compared in
// sixths, their common period. The counts stay integers, which is why the ordering is still
// strong.
static_assert(zarvo_test::three_way_both_ways<a_halves, a_thirds,
                                              std::strong_ordering>());
// A floating-point count may be NaN, which is unordered with every value, so the category weakens
// to partial even though the other side counts in integers.
static_assert(
    zarvo_test::three_way_both_ways<a_double, a_ns, std::partial_ordering>());
static_assert(
    !zarvo_test::has_three_way<wall_ns, orvel::steady_clock::time_point>());
static_assert(!zarvo_test::has_three_way<a_ns, b_ns>());
static_assert((wall_s(orvel::seconds(2)) <=>
               wall_ns(orvel::nanoseconds(2000000000))) == 0);
#endif

// The expected order is a sign, not a distance. For -1 s against -999 ms it is -1, because -1000
// lies below -999; comparing magnitudes would get the negative rows backwards.
TEST(TimePoint, ComparisonsAcrossDurations) {
  struct {
    long long s;
    long long ms;
    int order;  // sign of the s point minus the ms point
  } const cases[] = {
      {1, 1000, 0},   {1, 999, 1},    {1, 1001, -1},
      {-1, -1000, 0}, {-1, -999, -1}, {0, 0, 0},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s << " s vs " << c.ms << " ms");
    expect_order(a_s(seconds(c.s)), a_ms(milliseconds(c.ms)), c.order);
  }
}

TEST(TimePoint, ComparisonsOfOneClocksReadings) {
  expect_order(wall_s(orvel::seconds(2)),
               wall_ns(orvel::nanoseconds(2000000000)), 0);
  // One nanosecond apart on the negative side: -2000000000 is below -1999999999. Truncating the
  // finer point to seconds would give -1 and hide how close they are.
  expect_order(wall_s(orvel::seconds(-2)),
               wall_ns(orvel::nanoseconds(-1999999999)), -1);
  // 5 ms is 5000000 ns, one less than the left side. Comparing in milliseconds would wrongly call
  // them equal.
  expect_order(orvel::steady_clock::time_point(orvel::nanoseconds(5000001)),
               steady_ms(orvel::milliseconds(5)), 1);
  expect_order(wall_ns(), wall_s(), 0);
  // In sixths of a second this is 9 against 8, so the left side is later.
  expect_order(a_halves(a_halves::duration(3)), a_thirds(a_thirds::duration(4)),
               1);
  // Both are exactly one second, 6 sixths each, reached from different counts.
  expect_order(a_halves(a_halves::duration(2)), a_thirds(a_thirds::duration(3)),
               0);
  // 0.5 s against 0.501 s. The fraction must survive the conversion to the common type, whose
  // count is floating-point.
  expect_order(a_double(orvel::duration<double>(0.5)), a_ms(milliseconds(501)),
               -1);
}

// The negative rows tell this apart from floor: -1500000000 ns casts to -1 s, where floor gives
// -2, and -1 ns casts to 0, where floor gives -1. LLONG_MAX ns is 9223372036.854775807 s, so the
// cast also has to cope with the largest count.
TEST(TimePoint, CastTruncatesTowardZero) {
  struct {
    long long ns;
    long long s;
  } const cases[] = {
      {0, 0},
      {1999999999, 1},
      {-1, 0},
      {-1000000000, -1},
      {-1500000000, -1},
      {LLONG_MAX, 9223372036},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.ns);
    a_s const t = orvel::time_point_cast<seconds>(a_ns(nanoseconds(c.ns)));
    EXPECT_EQ(t.time_since_epoch().count(), c.s);
  }
  // Towards a finer unit nothing is lost.
  a_ns const fine = orvel::time_point_cast<nanoseconds>(a_s(seconds(-2)));
  EXPECT_EQ(fine.time_since_epoch().count(), -2000000000LL);
}

// The bounds are the full range of the count, and the epoch lies strictly between them. The lower
// one is LLONG_MIN itself, not the negated maximum.
TEST(TimePoint, MinAndMax) {
  EXPECT_EQ(a_ns::min().time_since_epoch().count(), LLONG_MIN);
  EXPECT_EQ(a_ns::max().time_since_epoch().count(), LLONG_MAX);
  EXPECT_LT(a_ns::min(), a_ns());
  EXPECT_GT(a_ns::max(), a_ns());
}

// --- floor, ceil and round ---------------------------------------------------

using tp_ns = orvel::time_point<orvel::steady_clock, nanoseconds>;
using tp_s = orvel::time_point<orvel::steady_clock, seconds>;

// Floor goes toward the past and ceil toward the future, whatever the sign: -1500000000 ns gives
// -2 and -1. Round takes the nearer of the two, and the even one when they are equally near, so
// 1.5 s and 2.5 s both give 2. An exact count such as -1000000000 must come out the same from all
// three.
TEST(TimePointRounding, FloorCeilRoundToSeconds) {
  struct {
    long long ns;
    long long floor_s, ceil_s, round_s;
  } const cases[] = {
      {0, 0, 0, 0},
      {1, 0, 1, 0},
      {-1, -1, 0, 0},
      {1500000000, 1, 2, 2},      // tie, to even
      {2500000000, 2, 3, 2},      // tie, to even
      {-1500000000, -2, -1, -2},  // tie, to even
      {-2500000000, -3, -2, -2},  // tie, to even
      {2499999999, 2, 3, 2},
      {2500000001, 2, 3, 3},
      {-1000000000, -1, -1, -1},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.ns);
    tp_ns const t{nanoseconds(c.ns)};
    tp_s const f = orvel::floor<seconds>(t);
    tp_s const up = orvel::ceil<seconds>(t);
    tp_s const r = orvel::round<seconds>(t);
    EXPECT_EQ(f.time_since_epoch().count(), c.floor_s);
    EXPECT_EQ(up.time_since_epoch().count(), c.ceil_s);
    EXPECT_EQ(r.time_since_epoch().count(), c.round_s);
  }
}

// The negative input matters: plain integer division would give 0 here, and floor has to step down
// to -1.
static_assert(
    orvel::floor<seconds>(tp_ns(nanoseconds(-1))).time_since_epoch().count() ==
        -1,
    "rounding a time point is a constant expression");

// Whether floor<To>, ceil<To> or round<To> accepts an argument of type T.
template <class To, class T, class = void>
struct has_floor : std::false_type {};
// The target type is given explicitly and the argument type deduced, as in a real call. A refusal
// is seen here only if it removes the overload; a static_assert inside the function body would not
// turn this trait false.
template <class To, class T>
struct has_floor<To, T,
                 std::void_t<decltype(orvel::floor<To>(std::declval<T>()))>>
    : std::true_type {};

template <class To, class T, class = void>
struct has_ceil : std::false_type {};
template <class To, class T>
struct has_ceil<To, T,
                std::void_t<decltype(orvel::ceil<To>(std::declval<T>()))>>
    : std::true_type {};

template <class To, class T, class = void>
struct has_round : std::false_type {};
template <class To, class T>
struct has_round<To, T,
                 std::void_t<decltype(orvel::round<To>(std::declval<T>()))>>
    : std::true_type {};

using fp_seconds = orvel::duration<double>;

// Only a duration is a target, and round only to an integer count: the
// others drop out, leaving a user's own floor(T) free to be chosen.
static_assert(has_floor<seconds, tp_ns>::value, "");
static_assert(has_ceil<seconds, tp_ns>::value, "");
static_assert(has_round<seconds, tp_ns>::value, "");
// Floor and ceil accept a target that counts in floating point, unlike round, whose tie rule
// depends on telling even counts from odd ones.
static_assert(has_floor<fp_seconds, tp_ns>::value, "");
static_assert(has_ceil<fp_seconds, tp_ns>::value, "");
static_assert(!has_round<fp_seconds, tp_ns>::value, "");
// The same restriction holds when the argument is a bare duration instead of a time point.
static_assert(!has_round<fp_seconds, nanoseconds>::value, "");
// The target names the duration of the result, not the result type: seconds is accepted where tp_s
// is not.
static_assert(!has_floor<tp_s, tp_ns>::value, "");
static_assert(!has_ceil<long long, tp_ns>::value, "");
static_assert(!has_round<tp_s, tp_ns>::value, "");
static_assert(
    std::is_same<decltype(orvel::floor<seconds>(tp_ns())), tp_s>::value,
    "the result keeps the clock");

#if defined(__cpp_concepts) && __cpp_concepts >= 201907L
// --- is_clock
// -----------------------------------------------------------------

// A clock of a user's own, put together from its parts so that each case
// below leaves out one.
struct with_rep {
  using rep = long long;
};
struct with_period {
  using period = zarvo::nano;
};
struct with_duration {
  using duration = nanoseconds;
};
// This time point belongs to clock_a, not to the assembled clock. The trait still accepts
// users_clock, so it does not insist that the two match.
struct with_time_point {
  using time_point = a_ns;
};
struct with_is_steady {
  // The value is false on purpose: being a clock depends on the member existing, not on the clock
  // being steady.
  static constexpr bool is_steady = false;
};
struct with_now {
  static a_ns now() { return a_ns(); }
};
// It takes the place of with_now in a clock. The name now is then found, but a call without
// arguments does not compile.
struct with_now_taking_an_argument {
  static a_ns now(int) { return a_ns(); }
};
// Here now() takes no argument but needs an object, so a call through the type alone does not
// compile.
struct with_member_now {
  a_ns now() const { return a_ns(); }
};
// The parts become base classes, and their members are found by ordinary name lookup. Two parts
// must not declare the same name, since the lookup would be ambiguous; that is why a variant of
// now() replaces with_now and is not added beside it.
template <class... Parts>
struct clock_of : Parts... {};

using users_clock = clock_of<with_rep, with_period, with_duration,
                             with_time_point, with_is_steady, with_now>;
// This is the control for the rejections below: the full set of parts is accepted, so each refusal
// comes from the one part that was dropped or swapped.
static_assert(orvel::is_clock_v<users_clock>);
static_assert(
    !orvel::is_clock_v<clock_of<with_period, with_duration, with_time_point,
                                with_is_steady, with_now>>,
    "no rep");
static_assert(
    !orvel::is_clock_v<clock_of<with_rep, with_duration, with_time_point,
                                with_is_steady, with_now>>,
    "no period");
static_assert(
    !orvel::is_clock_v<clock_of<with_rep, with_period, with_time_point,
                                with_is_steady, with_now>>,
    "no duration");
static_assert(!orvel::is_clock_v<clock_of<with_rep, with_period, with_duration,
                                          with_is_steady, with_now>>,
              "no time_point");
static_assert(!orvel::is_clock_v<clock_of<with_rep, with_period, with_duration,
                                          with_time_point, with_now>>,
              "no is_steady");
static_assert(!orvel::is_clock_v<clock_of<with_rep, with_period, with_duration,
                                          with_time_point, with_is_steady>>,
              "no now()");
static_assert(!orvel::is_clock_v<clock_of<with_rep, with_period, with_duration,
                                          with_time_point, with_is_steady,
                                          with_now_taking_an_argument>>,
              "now() must take no argument");
static_assert(!orvel::is_clock_v<
                  clock_of<with_rep, with_period, with_duration,
                           with_time_point, with_is_steady, with_member_now>>,
              "now() must be static");

// Every clock of the library (the tests' list of them, and the steady
// clock's alias); no value type is one.
template <class... Clocks>
constexpr bool all_clocks(zarvo_test::clock_list<Clocks...>) {
  // The function argument serves to deduce the pack. The fold is true for an empty list, so an
  // empty list of clocks would pass unnoticed.
  return (orvel::is_clock_v<Clocks> && ...);
}
static_assert(all_clocks(zarvo_test::every_clock()));
static_assert(orvel::is_clock_v<orvel::high_resolution_clock>);
// int has no member types at all, and the trait must answer false for it instead of failing to
// compile.
static_assert(!orvel::is_clock_v<int>);
static_assert(!orvel::is_clock_v<nanoseconds>);
static_assert(!orvel::is_clock_v<wall_ns>);
// clock_a declares nothing but duration. That is enough for time_point<clock_a>, as the tests
// above show, so a tag type need not satisfy is_clock.
static_assert(!orvel::is_clock_v<clock_a>, "a time point's tag alone");

// The trait is the bool_constant of the variable.
static_assert(std::is_base_of_v<std::true_type, orvel::is_clock<users_clock>>);
static_assert(std::is_base_of_v<std::false_type, orvel::is_clock<int>>);
#endif

}  // namespace
