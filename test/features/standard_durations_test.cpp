// Durations and time points where code written for the standard relies on
// the finer points: conversions that would overflow drop out of overload
// resolution, abs keeps an unreduced period, time points round, common_type
// goes through the representation, and high_resolution_clock is a real,
// steady clock.
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/io.hpp>  // so that failures print the values

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <type_traits>

namespace {

namespace orvel = zarvo::orvel;
using orvel::duration;
using orvel::milliseconds;
using orvel::nanoseconds;
using orvel::seconds;
using zarvo::ratio;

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

// --- floor, ceil and round of time points -------------------------------

using tp_ns = orvel::time_point<orvel::steady_clock, nanoseconds>;
using tp_s = orvel::time_point<orvel::steady_clock, seconds>;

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

static_assert(
    orvel::floor<seconds>(tp_ns(nanoseconds(-1))).time_since_epoch().count() ==
        -1,
    "rounding a time point is a constant expression");

// Whether floor<To>, ceil<To> or round<To> accepts an argument of type T.
template <class To, class T, class = void>
struct has_floor : std::false_type {};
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

using fp_seconds = duration<double>;

// Only a duration is a target, and round only to an integer count: the
// others drop out, leaving a user's own floor(T) free to be chosen.
static_assert(has_floor<seconds, tp_ns>::value, "");
static_assert(has_ceil<seconds, tp_ns>::value, "");
static_assert(has_round<seconds, tp_ns>::value, "");
static_assert(has_floor<fp_seconds, tp_ns>::value, "");
static_assert(has_ceil<fp_seconds, tp_ns>::value, "");
static_assert(!has_round<fp_seconds, tp_ns>::value, "");
static_assert(!has_round<fp_seconds, nanoseconds>::value, "");
static_assert(!has_floor<tp_s, tp_ns>::value, "");
static_assert(!has_ceil<long long, tp_ns>::value, "");
static_assert(!has_round<tp_s, tp_ns>::value, "");
static_assert(
    std::is_same<decltype(orvel::floor<seconds>(tp_ns())), tp_s>::value,
    "the result keeps the clock");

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

// --- the _v helpers and high_resolution_clock ----------------------------

struct fixed_point {};

}  // namespace

template <>
struct zarvo::orvel::treat_as_floating_point<fixed_point> : std::true_type {};

namespace {

static_assert(orvel::treat_as_floating_point_v<double>, "");
static_assert(!orvel::treat_as_floating_point_v<long long>, "");
static_assert(orvel::treat_as_floating_point_v<fixed_point>,
              "follows a user's specialisation");

static_assert(
    std::is_same<orvel::high_resolution_clock, orvel::steady_clock>::value, "");

TEST(HighResolutionClock, IsTheSteadyNanosecondClock) {
  using clock = orvel::high_resolution_clock;
  EXPECT_TRUE(clock::is_steady);
  EXPECT_TRUE((std::is_same<clock::period, zarvo::nano>::value));
  clock::time_point const a = clock::now();
  clock::time_point const b = clock::now();
  EXPECT_LE(a, b);
  zarvo::system::error_code ec(1, zarvo::system::generic_category());
  clock::now(ec);
  EXPECT_FALSE(ec.failed());
}

}  // namespace
