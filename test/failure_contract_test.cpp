// The failure contract every clock shares, over the one table of failing
// clocks (support/failing_clocks.hpp): now(ec) stores the failure and
// returns the zero value, now(throws()) throws system_error with the
// clock's text, a success clears a failed code, a failure leaves nothing
// behind for the next reading, now() stops on the internal-error check
// where assertions are on and returns the zero value where they are off.
// Every form of a failing reading makes exactly the trigger's platform
// calls: none after the failed one.
#include <zarvo/system/system_error.hpp>

#include "support/assertion_report.hpp"
#include "support/failing_clocks.hpp"
#include "support/fake_platform_test.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using zarvo::system::error_code;
using zarvo::system::generic_category;
using zarvo::system::system_category;
using zarvo::system::system_error;
using zarvo_test::failing_clock;
using zarvo_test::failing_clocks;
using zarvo_test::failure_trigger;
using zarvo_test::for_each_failure;
using zarvo_test::reading;

using FailureContractTest = zarvo_test::fake_platform_test;
using FailureContractDeathTest = zarvo_test::fake_platform_test;

reading const zero_reading = {{0, 0, 0}};

// The platform calls made since the last reset, strerror aside.
void expect_calls(zarvo_test::fake::call_counts const& want) {
  zarvo_test::fake::call_counts const got = zarvo_test::fake::calls();
  EXPECT_EQ(got.gettimeofday, want.gettimeofday);
  EXPECT_EQ(got.times, want.times);
  EXPECT_EQ(got.sysconf_clk_tck, want.sysconf_clk_tck);
  EXPECT_EQ(got.mach_absolute_time, want.mach_absolute_time);
  EXPECT_EQ(got.mach_timebase_info, want.mach_timebase_info);
  EXPECT_EQ(got.pthread_mach_thread_np, want.pthread_mach_thread_np);
  EXPECT_EQ(got.thread_info, want.thread_info);
}

TEST_F(FailureContractTest, FailureIsStoredInErrorCode) {
  error_code const before_values[] = {
      error_code(),
      error_code(EIO, generic_category()),
  };
  for_each_failure(
      [&](failing_clock const& clock, failure_trigger const& trigger) {
        for (error_code const& before : before_values) {
          SCOPED_TRACE(::testing::Message() << "ec held " << before.value());
          zarvo_test::arm(trigger);
          error_code ec = before;
          EXPECT_EQ(clock.now_ec(ec), zero_reading);
          EXPECT_EQ(ec.value(), trigger.value);
          EXPECT_TRUE(ec.category() == system_category());
          EXPECT_TRUE(ec.failed());
          expect_calls(trigger.calls);
        }
      });
}

TEST_F(FailureContractTest, FailureWithThrowsThrowsSystemError) {
  for_each_failure(
      [](failing_clock const& clock, failure_trigger const& trigger) {
        zarvo_test::arm(trigger);
        std::string const expected_what =
            std::string(clock.text) + ": " + std::strerror(trigger.value);
        try {
          clock.now_ec(zarvo::throws());
          ADD_FAILURE() << "nothing was thrown";
        } catch (system_error const& e) {
          EXPECT_EQ(e.code().value(), trigger.value);
          EXPECT_TRUE(e.code().category() == system_category());
          EXPECT_EQ(e.what(), expected_what);
        }
        expect_calls(trigger.calls);
      });
}

TEST_F(FailureContractTest, SuccessClearsAFailedErrorCode) {
  for (failing_clock const& clock : failing_clocks) {
    for (std::size_t i = 0; i < clock.success_count; ++i) {
      zarvo_test::success const& s = clock.successes[i];
      SCOPED_TRACE(::testing::Message() << clock.name << ", " << s.name);
      zarvo_test::arm(s);
      error_code ec(EIO, generic_category());
      EXPECT_EQ(clock.now_ec(ec), s.expected);
      EXPECT_EQ(ec.value(), 0);
      EXPECT_FALSE(ec.failed());
      EXPECT_TRUE(ec.category() == system_category());
    }
  }
}

// The clock keeps nothing from a failure: the next reading, on a platform
// that now answers, is what that answer alone gives.
TEST_F(FailureContractTest, FailureLeavesNothingBehindForTheNextReading) {
  for_each_failure(
      [](failing_clock const& clock, failure_trigger const& trigger) {
        for (std::size_t i = 0; i < clock.success_count; ++i) {
          zarvo_test::success const& s = clock.successes[i];
          SCOPED_TRACE(s.name);
          zarvo_test::arm(trigger);
          error_code ec;
          clock.now_ec(ec);
          ASSERT_EQ(ec.value(), trigger.value);
          zarvo_test::arm(s);
          EXPECT_EQ(clock.now_ec(ec), s.expected);
          EXPECT_FALSE(ec.failed());
        }
      });
}

#ifndef NDEBUG

TEST_F(FailureContractDeathTest, FailureStopsNowOnTheInternalErrorCheck) {
  for_each_failure([](failing_clock const& clock,
                      failure_trigger const& trigger) {
    std::string const function = trigger.check_function != nullptr
                                     ? std::string(trigger.check_function)
                                     : std::string(clock.name) + "::now";
    std::string const pattern = zarvo_test::assertion_report(
        clock.check_file, function, "0 && \"Zarvo::Orvel - Internal Error\"");
    zarvo_test::arm(trigger);
    EXPECT_DEATH(clock.now(), pattern);
  });
}

#endif  // NDEBUG

#ifdef NDEBUG

// Without the check the query's output was never filled; the result is the
// zero value, never what the platform would have shown.
TEST_F(FailureContractTest, FailureMakesNowReturnZeroWithoutAssertions) {
  for_each_failure(
      [](failing_clock const& clock, failure_trigger const& trigger) {
        zarvo_test::arm(trigger);
        EXPECT_EQ(clock.now(), zero_reading);
        expect_calls(trigger.calls);
      });
}

#endif  // NDEBUG

}  // namespace
