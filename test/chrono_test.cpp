// Conversions to and from the standard <chrono>: exact, both ways, at no
// cost, and for the wall clock at the same instant.
#include <zarvo/orvel/chrono.hpp>
#include <zarvo/orvel/io.hpp>  // so that failures print the values

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <type_traits>

namespace {

namespace orvel = zarvo::orvel;
namespace sc = std::chrono;

using thirds = orvel::duration<long long, zarvo::ratio<1, 3>>;
using two_thirds = orvel::duration<int, zarvo::ratio<2, 3>>;

// --- Types: the same count and period on both sides ------------------------

template <class Ours, class Theirs>
constexpr bool converts_to() {
  return std::is_same<decltype(orvel::to_chrono(std::declval<Ours>())),
                      Theirs>::value &&
         std::is_same<decltype(orvel::from_chrono(std::declval<Theirs>())),
                      Ours>::value;
}

static_assert(
    converts_to<orvel::nanoseconds, sc::duration<long long, std::nano>>(), "");
static_assert(
    converts_to<orvel::microseconds, sc::duration<long long, std::micro>>(),
    "");
static_assert(
    converts_to<orvel::milliseconds, sc::duration<long long, std::milli>>(),
    "");
static_assert(converts_to<orvel::seconds, sc::duration<long long>>(), "");
static_assert(
    converts_to<orvel::minutes, sc::duration<long long, std::ratio<60>>>(), "");
static_assert(
    converts_to<orvel::hours, sc::duration<long long, std::ratio<3600>>>(), "");
static_assert(converts_to<two_thirds, sc::duration<int, std::ratio<2, 3>>>(),
              "");
static_assert(converts_to<orvel::duration<double>, sc::duration<double>>(), "");
// The standard library's own aliases, whatever their representation, come
// back with that representation.
static_assert(
    std::is_same<decltype(orvel::from_chrono(sc::nanoseconds())),
                 orvel::duration<sc::nanoseconds::rep, zarvo::nano>>::value,
    "");
// An unreduced standard period arrives reduced.
static_assert(std::is_same<decltype(orvel::from_chrono(
                               sc::duration<int, std::ratio<2, 4>>())),
                           orvel::duration<int, zarvo::ratio<1, 2>>>::value,
              "");

// Wall-clock time points keep their duration.
static_assert(
    std::is_same<decltype(orvel::to_chrono(orvel::system_clock::now())),
                 sc::time_point<sc::system_clock,
                                sc::duration<long long, std::nano>>>::value,
    "");
// The standard library's own time point, whose count may be a long rather
// than a long long, takes it implicitly exactly where its unit is no
// coarser: nanoseconds with libstdc++; libc++ counts microseconds, and
// there the conversion would lose digits, so it must be asked for.
static_assert(std::ratio_less<std::nano, sc::system_clock::period>::value !=
                  std::is_convertible<
                      decltype(orvel::to_chrono(orvel::system_clock::now())),
                      sc::system_clock::time_point>::value,
              "");
static_assert(
    std::is_same<
        decltype(orvel::from_chrono(
            sc::time_point<sc::system_clock, sc::duration<long long>>())),
        orvel::time_point<orvel::system_clock, orvel::seconds>>::value,
    "");
// Whatever the standard clock's own duration, its time point arrives in a
// duration that converts to ours without loss.
static_assert(
    std::is_convertible<decltype(orvel::from_chrono(sc::system_clock::now())),
                        orvel::system_clock::time_point>::value,
    "");

// No cost: constant expressions, never throwing, copying one count.
static_assert(orvel::to_chrono(orvel::seconds(3)).count() == 3, "");
static_assert(orvel::from_chrono(sc::milliseconds(-7)).count() == -7, "");
static_assert(
    noexcept(orvel::to_chrono(std::declval<orvel::nanoseconds const&>())), "");
static_assert(
    noexcept(orvel::from_chrono(std::declval<sc::nanoseconds const&>())), "");
static_assert(sizeof(orvel::to_chrono(orvel::nanoseconds())) ==
                  sizeof(long long),
              "");

// --- Values
// ---------------------------------------------------------------------

template <class Ours>
void check_round_trips(long long const (&counts)[7]) {
  for (long long const c : counts) {
    SCOPED_TRACE(c);
    Ours const d(static_cast<typename Ours::rep>(c));
    auto const theirs = orvel::to_chrono(d);
    EXPECT_EQ(theirs.count(), d.count());
    EXPECT_EQ(orvel::from_chrono(theirs), d);
    EXPECT_EQ(orvel::from_chrono(orvel::to_chrono(d)).count(), d.count());
  }
}

TEST(ChronoDuration, RoundTripsKeepTheCount) {
  static long long const counts[] = {
      0, 1, -1, 999999999, -1000000001, LLONG_MAX, LLONG_MIN};
  check_round_trips<orvel::nanoseconds>(counts);
  check_round_trips<orvel::microseconds>(counts);
  check_round_trips<orvel::seconds>(counts);
  check_round_trips<orvel::hours>(counts);
  check_round_trips<thirds>(counts);
}

// Converted, the duration means the same time: the standard library's own
// conversions to a common unit agree with ours.
TEST(ChronoDuration, SameLengthOfTimeOnBothSides) {
  struct {
    orvel::milliseconds ours;
    long long ns;
  } const cases[] = {
      {orvel::milliseconds(0), 0},
      {orvel::milliseconds(1500), 1500000000},
      {orvel::milliseconds(-1), -1000000},
      {orvel::milliseconds(9223372036854), 9223372036854000000},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.ours);
    EXPECT_EQ(sc::nanoseconds(orvel::to_chrono(c.ours)).count(), c.ns);
    EXPECT_EQ(orvel::nanoseconds(c.ours).count(), c.ns);
    EXPECT_EQ(orvel::from_chrono(sc::nanoseconds(c.ns)), c.ours);
  }
  // Periods that are not whole units, on both sides.
  EXPECT_EQ(
      sc::duration_cast<sc::milliseconds>(orvel::to_chrono(thirds(4))).count(),
      1333);
  EXPECT_EQ(
      orvel::duration_cast<orvel::milliseconds>(
          orvel::from_chrono(sc::duration<long long, std::ratio<1, 3>>(4)))
          .count(),
      1333);
}

// --- Wall-clock time points
// ---------------------------------------------------

// Both clocks count from the POSIX epoch, which is time_t 0 on both sides.
TEST(ChronoSystemClock, EpochsAgree) {
  EXPECT_EQ(sc::system_clock::to_time_t(sc::system_clock::time_point()), 0);
  EXPECT_EQ(orvel::system_clock::to_time_t(orvel::system_clock::time_point()),
            0);
  EXPECT_EQ(orvel::from_chrono(sc::system_clock::from_time_t(0)),
            orvel::system_clock::from_time_t(0));

  struct {
    std::time_t secs;
  } const cases[] = {{0},         {1},          {-1},         {86400},
                     {951782400}, {2147483647}, {4102444800}, {-2208988800}};
  for (auto const& c : cases) {
    SCOPED_TRACE(static_cast<long long>(c.secs));
    orvel::system_clock::time_point const ours =
        orvel::system_clock::from_time_t(c.secs);
    EXPECT_EQ(sc::system_clock::to_time_t(
                  sc::time_point_cast<sc::system_clock::duration>(
                      orvel::to_chrono(ours))),
              c.secs);
    EXPECT_EQ(orvel::from_chrono(sc::system_clock::from_time_t(c.secs)), ours);
  }
}

TEST(ChronoSystemClock, RoundTripsKeepTheCount) {
  static long long const counts[] = {
      0,         1,        -1, 1700000000123456789, -1700000000123456789,
      LLONG_MAX, LLONG_MIN};
  for (long long const c : counts) {
    SCOPED_TRACE(c);
    orvel::system_clock::time_point const ours{orvel::nanoseconds(c)};
    auto const theirs = orvel::to_chrono(ours);
    EXPECT_EQ(theirs.time_since_epoch().count(), c);
    EXPECT_EQ(orvel::from_chrono(theirs), ours);
  }
}

// A reading of ours, converted, lies between readings of the standard clock
// taken around it (ours has microsecond resolution and truncates, so it may
// sit up to a microsecond below the reading before it); and the other way.
TEST(ChronoSystemClock, ReadingsOfTheTwoClocksInterleave) {
  for (int i = 0; i < 1000; ++i) {
    sc::nanoseconds const before = sc::system_clock::now().time_since_epoch();
    sc::nanoseconds const ours =
        orvel::to_chrono(orvel::system_clock::now()).time_since_epoch();
    sc::nanoseconds const theirs = sc::system_clock::now().time_since_epoch();
    orvel::nanoseconds const after =
        orvel::system_clock::now().time_since_epoch();
    ASSERT_GE(ours, before - sc::microseconds(1));
    ASSERT_LE(ours, theirs);
    ASSERT_LE(orvel::from_chrono(theirs), after + orvel::microseconds(1));
  }
}

}  // namespace
