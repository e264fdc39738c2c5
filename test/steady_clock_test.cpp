// The steady clock against the fake Mach layer: the timebase and the tick
// count are scripted exactly, and every timebase query and tick read is
// counted, so the tests see both the arithmetic and the calls behind it.
#include <zarvo/orvel/system_clocks.hpp>
#include <zarvo/system/system_error.hpp>

#include "fake/fake_platform.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using zarvo::orvel::steady_clock;
using zarvo::system::error_code;
using zarvo::system::generic_category;
using zarvo::system::system_category;
using zarvo::system::system_error;

class SteadyClockTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::reset(); }
  void TearDown() override { fake::reset(); }
};

using SteadyClockDeathTest = SteadyClockTest;

// The three ways to read the clock; on success all must give the same count.
struct reading_form {
  char const* name;
  long long (*read)();
};

reading_form const reading_forms[] = {
    {"now()", [] { return steady_clock::now().time_since_epoch().count(); }},
    {"now(ec)",
     [] {
       error_code ec;
       return steady_clock::now(ec).time_since_epoch().count();
     }},
    {"now(throws())",
     [] {
       return steady_clock::now(zarvo::throws()).time_since_epoch().count();
     }},
};

void script_timebase(std::uint32_t numer, std::uint32_t denom,
                     std::uint64_t ticks) {
  fake::reset();
  fake::set_timebase(numer, denom);
  fake::set_ticks(ticks);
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
    for (auto const& form : reading_forms) {
      SCOPED_TRACE(::testing::Message()
                   << c.numer << "/" << c.denom << " ticks " << c.ticks << " "
                   << form.name);
      script_timebase(c.numer, c.denom, c.ticks);
      EXPECT_EQ(form.read(), static_cast<long long>(c.ticks));
      EXPECT_EQ(fake::calls().mach_timebase_info, 1);
      EXPECT_EQ(fake::calls().mach_absolute_time, 1);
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
  };
  for (auto const& c : cases) {
    for (auto const& form : reading_forms) {
      SCOPED_TRACE(::testing::Message()
                   << c.numer << "/" << c.denom << " ticks " << c.ticks << " "
                   << form.name);
      script_timebase(c.numer, c.denom, c.ticks);
      EXPECT_EQ(form.read(), c.expected);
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
    for (auto const& form : reading_forms) {
      SCOPED_TRACE(::testing::Message()
                   << c.numer << "/" << c.denom << " " << form.name);
      script_timebase(c.numer, c.denom, 42);
      // Three readings in a row: nothing from the first may be reused.
      for (int i = 1; i <= 3; ++i) {
        form.read();
        EXPECT_EQ(fake::calls().mach_timebase_info, i * c.timebase_queries);
        EXPECT_EQ(fake::calls().mach_absolute_time, i);
      }
    }
  }
}

TEST_F(SteadyClockTest, TimebaseChangeBetweenReadingsIsSeen) {
  script_timebase(1, 1, 300);
  EXPECT_EQ(steady_clock::now().time_since_epoch().count(), 300);
  fake::set_timebase(1, 3);
  EXPECT_EQ(steady_clock::now().time_since_epoch().count(), 100);
  error_code ec;
  fake::set_timebase(1, 1);
  EXPECT_EQ(steady_clock::now(ec).time_since_epoch().count(), 300);
  fake::set_timebase(1, 3);
  EXPECT_EQ(steady_clock::now(ec).time_since_epoch().count(), 100);
}

// A failed timebase query, first (selection) or second (the factor of the
// full reading). The status reaches the caller unchanged.
struct failure_case {
  char const* name;
  std::uint32_t numer, denom;
  bool second_query_fails;
  int status;
  int timebase_queries;
  char const* asserting_function;
};

failure_case const failure_cases[] = {
    {"first query, 1/1", 1, 1, false, 5, 1, "steady_clock::now"},
    {"first query, 125/3", 125, 3, false, 5, 1, "steady_clock::now"},
    {"second query, 125/3", 125, 3, true, 5, 2, "steady_full"},
    {"second query, 1/3, status 4", 1, 3, true, 4, 2, "steady_full"},
};

// A tick count that would show through if the clock read it anyway.
constexpr std::uint64_t visible_ticks = 3000000;

void script_failure(failure_case const& c) {
  script_timebase(c.numer, c.denom, visible_ticks);
  if (c.second_query_fails) {
    fake::set_timebase_statuses({0, c.status});
  } else {
    fake::set_timebase_statuses({c.status});
  }
}

TEST_F(SteadyClockTest, FailedQueryIsStoredInErrorCode) {
  error_code const before_values[] = {
      error_code(),
      error_code(EIO, generic_category()),
  };
  for (auto const& c : failure_cases) {
    for (auto const& before : before_values) {
      SCOPED_TRACE(::testing::Message()
                   << c.name << ", ec held " << before.value());
      script_failure(c);
      error_code ec = before;
      EXPECT_EQ(steady_clock::now(ec).time_since_epoch().count(), 0);
      EXPECT_EQ(ec.value(), c.status);
      EXPECT_TRUE(ec.category() == system_category());
      EXPECT_TRUE(ec.failed());
      EXPECT_EQ(fake::calls().mach_timebase_info, c.timebase_queries);
      // The factor comes before the tick, so no failure reads the counter.
      EXPECT_EQ(fake::calls().mach_absolute_time, 0);
    }
  }
}

TEST_F(SteadyClockTest, FailedQueryWithThrowsThrowsSystemError) {
  for (auto const& c : failure_cases) {
    SCOPED_TRACE(c.name);
    script_failure(c);
    std::string const expected_what =
        std::string("orvel::steady_clock: ") + std::strerror(c.status);
    try {
      steady_clock::now(zarvo::throws());
      ADD_FAILURE() << "nothing was thrown";
    } catch (system_error const& e) {
      EXPECT_EQ(e.code().value(), c.status);
      EXPECT_TRUE(e.code().category() == system_category());
      EXPECT_EQ(e.what(), expected_what);
    }
    EXPECT_EQ(fake::calls().mach_timebase_info, c.timebase_queries);
  }
}

TEST_F(SteadyClockTest, SuccessClearsAFailedErrorCode) {
  struct {
    std::uint32_t numer, denom;
  } const timebases[] = {{1, 1}, {125, 3}};
  for (auto const& t : timebases) {
    SCOPED_TRACE(::testing::Message() << t.numer << "/" << t.denom);
    script_timebase(t.numer, t.denom, 3);
    error_code ec(EIO, generic_category());
    EXPECT_EQ(steady_clock::now(ec).time_since_epoch().count(),
              3LL * t.numer / t.denom);
    EXPECT_EQ(ec.value(), 0);
    EXPECT_FALSE(ec.failed());
    EXPECT_TRUE(ec.category() == system_category());
  }
}

TEST_F(SteadyClockTest, FailureLeavesNothingBehindForTheNextReading) {
  script_timebase(125, 3, 195);
  fake::set_timebase_statuses({0, 5});
  error_code ec;
  EXPECT_EQ(steady_clock::now(ec).time_since_epoch().count(), 0);
  EXPECT_EQ(ec.value(), 5);
  EXPECT_EQ(steady_clock::now(ec).time_since_epoch().count(), 8124);
  EXPECT_FALSE(ec.failed());
}

#ifndef NDEBUG

// The report reads "file:line: function: Assertion `expr' failed."
std::string internal_error_pattern(char const* function) {
  return std::string("detail/inlined/mac/orvel\\.hpp:[0-9]+: .*") + function +
         "\\(\\).*0 && \"Zarvo::Orvel - Internal Error\"";
}

TEST_F(SteadyClockDeathTest, FailedQueryStopsNowOnTheInternalErrorCheck) {
  for (auto const& c : failure_cases) {
    SCOPED_TRACE(c.name);
    script_failure(c);
    EXPECT_DEATH(steady_clock::now(),
                 internal_error_pattern(c.asserting_function));
  }
}

#endif  // NDEBUG

#ifdef NDEBUG

// Without the check there is no reading function (first query) or no factor
// (second query); either way the result is the epoch, never the ticks.
TEST_F(SteadyClockTest, FailedQueryMakesNowReturnZeroWithoutAssertions) {
  for (auto const& c : failure_cases) {
    SCOPED_TRACE(c.name);
    script_failure(c);
    EXPECT_EQ(steady_clock::now().time_since_epoch().count(), 0);
    EXPECT_EQ(fake::calls().mach_timebase_info, c.timebase_queries);
  }
}

#endif  // NDEBUG

}  // namespace
