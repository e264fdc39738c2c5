// The wall clock, read through the fake gettimeofday so that every reading
// is exact.
#include <zarvo/orvel/detail/system.hpp>
#include <zarvo/orvel/system_clocks.hpp>

#include "fake/fake_platform.hpp"
#include "support/fake_platform_test.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <type_traits>

#include <sys/time.h>

namespace {

namespace orvel = zarvo::orvel;
using orvel::system_clock;

static_assert(std::is_same<system_clock::duration, orvel::nanoseconds>::value,
              "");
static_assert(std::is_same<system_clock::time_point,
                           orvel::time_point<system_clock>>::value,
              "");
static_assert(!system_clock::is_steady, "");
static_assert(noexcept(system_clock::now()), "");
// A failed query is thrown as system_error when ec is throws().
static_assert(!noexcept(system_clock::now(zarvo::throws())), "");

using SystemClockTest = zarvo_test::fake_platform_test;

system_clock::time_point at(long long ns) {
  return system_clock::time_point(system_clock::duration(ns));
}

// (tv_sec * 1000000 + tv_usec) * 1000, in 64 bits throughout.
struct reading_case {
  long long sec;
  long long usec;
  long long ns;
};

reading_case const reading_cases[] = {
    {1, 500000, 1500000000},
    {0, 0, 0},
    {0, 1, 1000},
    {0, 999999, 999999000},
    {0, -1, -1000},  // the microseconds keep their sign
    {1, 999999, 1999999000},
    {-1, 0, -1000000000},
    {-1, 999999, -1000},
    {-86400, 0, -86400000000000},
    // 2038-01-19T03:14:08Z, one past the 32-bit seconds range.
    {2147483648, 0, 2147483648000000000},
    {2147483647, 999999, 2147483647999999000},
    // 2106-02-07T06:28:16Z, one past the unsigned 32-bit seconds range.
    {4294967296, 1, 4294967296000001000},
    // The last and first microseconds a reading can hold.
    {9223372036, 854775, 9223372036854775000},
    {-9223372037, 145225, -9223372036854775000},
};

TEST_F(SystemClockTest, ReadingFromTimeOfDay) {
  for (reading_case const& c : reading_cases) {
    SCOPED_TRACE(testing::Message() << c.sec << " s " << c.usec << " us");
    zarvo_test::fake::reset();
    zarvo_test::fake::set_time_of_day(c.sec, c.usec);
    EXPECT_EQ(system_clock::now().time_since_epoch().count(), c.ns);
    EXPECT_EQ(zarvo_test::fake::calls().gettimeofday, 1);

    zarvo::system::error_code ec;
    EXPECT_EQ(system_clock::now(ec).time_since_epoch().count(), c.ns);
    EXPECT_EQ(zarvo_test::fake::calls().gettimeofday, 2);

    EXPECT_EQ(system_clock::now(zarvo::throws()).time_since_epoch().count(),
              c.ns);
    EXPECT_EQ(zarvo_test::fake::calls().gettimeofday, 3);
  }
}

// Unscripted, the fake passes through to the real clock, whose readings
// have microsecond resolution.
TEST_F(SystemClockTest, RealReadingHasMicrosecondResolution) {
  long long const ns = system_clock::now().time_since_epoch().count();
  EXPECT_EQ(ns % 1000, 0);
  EXPECT_EQ(zarvo_test::fake::calls().gettimeofday, 1);
}

TEST_F(SystemClockTest, NowClearsAFailedCode) {
  zarvo_test::fake::set_time_of_day(1, 500000);
  zarvo::system::error_category const* const cats[] = {
      &zarvo::system::generic_category(), &zarvo::system::system_category()};
  for (zarvo::system::error_category const* cat : cats) {
    SCOPED_TRACE(cat->name());
    zarvo::system::error_code ec(EINVAL, *cat);
    ASSERT_TRUE(ec.failed());
    system_clock::time_point const t = system_clock::now(ec);
    EXPECT_EQ(t.time_since_epoch().count(), 1500000000);
    EXPECT_EQ(ec.value(), 0);
    EXPECT_FALSE(ec.failed());
    // The library holds its own system category object, which equals ours
    // by id; the address need not match across the library boundary.
    EXPECT_TRUE(ec.category() == zarvo::system::system_category());
    EXPECT_FALSE(ec.category() == zarvo::system::generic_category());
    EXPECT_STREQ(ec.category().name(), "system");
  }
}

// The sentinel lives at an address where no object is: touching it would
// crash here.
TEST_F(SystemClockTest, NowWithThrowsLeavesTheSentinelAlone) {
  zarvo_test::fake::set_time_of_day(-1, 250000);
  system_clock::time_point const t = system_clock::now(zarvo::throws());
  EXPECT_EQ(t.time_since_epoch().count(), -750000000);
  EXPECT_EQ(zarvo_test::fake::calls().gettimeofday, 1);
  EXPECT_TRUE(orvel::is_throws(zarvo::throws()));
}

TEST(SystemClockTimeT, ToTimeTTruncatesTowardZero) {
  struct {
    long long ns;
    std::time_t secs;
  } const cases[] = {
      {0, 0},
      {1, 0},
      {999999999, 0},
      {1000000000, 1},
      {1999999999, 1},
      {-1, 0},
      {-999999999, 0},
      {-1000000000, -1},
      {-1500000000, -1},
      {-1999999999, -1},
      {-2000000000, -2},
      {2147483648000000000, 2147483648},
      {LLONG_MAX, 9223372036},
      {LLONG_MIN, -9223372036},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.ns);
    EXPECT_EQ(system_clock::to_time_t(at(c.ns)), c.secs);
  }
}

TEST(SystemClockTimeT, FromTimeT) {
  struct {
    std::time_t secs;
    long long ns;
  } const cases[] = {
      {0, 0},
      {1, 1000000000},
      {-1, -1000000000},
      {2147483648, 2147483648000000000},
      {4294967296, 4294967296000000000},
      {9223372036, 9223372036000000000},
      {-9223372036, -9223372036000000000},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.secs);
    EXPECT_EQ(system_clock::from_time_t(c.secs).time_since_epoch().count(),
              c.ns);
  }
}

TEST(SystemClockTimeT, WholeSecondsRoundTrip) {
  constexpr long long limit = 9223372036;
  static long long const fixed[] = {
      0,      1,          -1,         59,          -59,         86399,
      -86399, 2147483647, 2147483648, -2147483648, -2147483649, 4294967296,
      limit,  -limit,     limit - 1,  -limit + 1};
  for (long long const x : fixed) {
    SCOPED_TRACE(x);
    EXPECT_EQ(system_clock::to_time_t(system_clock::from_time_t(x)), x);
  }
  // A spread over the whole range, on a step that hits no round numbers.
  constexpr long long step = 9223372036 / 997 + 1;
  for (long long x = -limit; x <= limit; x += step) {
    SCOPED_TRACE(x);
    EXPECT_EQ(system_clock::to_time_t(system_clock::from_time_t(x)), x);
  }
}

TEST(SystemClockTimeT, BackFromTimeTDropsTheFraction) {
  struct {
    long long ns;
    long long whole_ns;
  } const cases[] = {
      {0, 0},
      {999, 0},
      {-999, 0},
      {1000000000, 1000000000},
      {1999999999, 1000000000},
      {-1999999999, -1000000000},
      {-1000000001, -1000000000},
      {-1, 0},
      {LLONG_MAX, 9223372036000000000},
      {LLONG_MIN, -9223372036000000000},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.ns);
    system_clock::time_point const back =
        system_clock::from_time_t(system_clock::to_time_t(at(c.ns)));
    EXPECT_EQ(back.time_since_epoch().count(), c.whole_ns);
  }
}

}  // namespace
