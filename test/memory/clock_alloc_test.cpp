// Out of memory on the throwing path of every clock: the fake platform makes
// the clock's query fail, and with throws() every allocation the failure
// report makes is failed in turn (the 1st, then the 2nd, ... until the call
// runs through). Each time exactly one of two exceptions must leave the
// call: std::bad_alloc when an allocation failed, the clock's system_error
// when none did. Nothing may be left allocated; the sanitizer builds' leak
// checker sees every block the failing allocator hands out, and is asked
// after every path.
//
// A real error_code needs no memory: with the allocator armed, the failure
// is stored in it and nothing is thrown or allocated.
#include "fake/fake_platform.hpp"
#include "support/captured_exception.hpp"
#include "support/failing_allocator.hpp"
#include "support/failing_clocks.hpp"
#include "support/fake_platform_test.hpp"

#include <zarvo/orvel.hpp>
#include <zarvo/system/system_error.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define ZARVO_PROOF_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define ZARVO_PROOF_LSAN 1
#endif
#endif

#ifdef ZARVO_PROOF_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace orvel = zarvo::orvel;
using zarvo::system::error_code;
using zarvo::system::system_category;
using zarvo::system::system_error;

namespace {

// Whether the leak checker finds any block nobody refers to any more;
// always false where there is no leak checker.
bool leaks_found() {
#ifdef ZARVO_PROOF_LSAN
  return __lsan_do_recoverable_leak_check() != 0;
#else
  return false;
#endif
}

using zarvo_test::failing_clock;
using zarvo_test::failing_clocks;
using zarvo_test::failure_trigger;
using zarvo_test::for_each_failure;

zarvo_test::reading const zero_reading = {{0, 0, 0}};

using zarvo_test::outcome;

// One throwing call with the n-th allocation failing (n == 0: none fails):
// what left it, and the system_error it threw, caught as such.
struct attempt {
  zarvo_test::armed_run run;
  std::exception_ptr thrown;
};

attempt throwing_call(failing_clock const& clock,
                      failure_trigger const& trigger, std::size_t n) {
  zarvo_test::arm(trigger);
  attempt a;
  a.run = zarvo_test::run_failing(n, [&] {
    a.thrown = zarvo_test::capture_as<system_error>(
        [&] { clock.now_ec(zarvo::throws()); });
  });
  zarvo_test::fake::reset();
  return a;
}

// What a call's system_error must be: the trigger's value in the system
// category, and the clock's text with the category's message.
void expect_failure_of(attempt const& a, failing_clock const& clock,
                       failure_trigger const& trigger) {
  ASSERT_STREQ(name(a.run.result), name(outcome::completed));
  ASSERT_TRUE(a.thrown) << "nothing was thrown";
  system_error const& e = zarvo_test::object_in<system_error>(a.thrown);
  EXPECT_EQ(e.code().value(), trigger.value);
  EXPECT_TRUE(e.code().category() == system_category());
  EXPECT_EQ(std::string(e.what()),
            std::string(clock.text) + ": " + std::strerror(trigger.value));
}

using ClockAllocationFailure = zarvo_test::fake_platform_test;

TEST_F(ClockAllocationFailure, EveryAllocationOfEveryThrowingPath) {
  for_each_failure(
      [](failing_clock const& clock, failure_trigger const& trigger) {
        attempt const counted = throwing_call(clock, trigger, 0);
        expect_failure_of(counted, clock, trigger);
        // The construction text at least is copied; a path that stopped
        // allocating would prove nothing here.
        ASSERT_GE(counted.run.made, 1u);

        // One past the last allocation, the path must run through again.
        for (std::size_t n = 1; n <= counted.run.made + 1; ++n) {
          SCOPED_TRACE("allocation " + std::to_string(n) + " of " +
                       std::to_string(counted.run.made));
          attempt const a = throwing_call(clock, trigger, n);
          if (n <= counted.run.made) {
            EXPECT_STREQ(name(a.run.result), name(outcome::bad_alloc));
          } else {
            expect_failure_of(a, clock, trigger);
          }
        }
        EXPECT_FALSE(leaks_found());
      });
}

TEST_F(ClockAllocationFailure, ARealErrorCodeTakesTheFailure) {
  for_each_failure(
      [](failing_clock const& clock, failure_trigger const& trigger) {
        zarvo_test::arm(trigger);
        error_code ec(EIO, zarvo::system::generic_category());
        std::size_t const start = zarvo_test::allocation_count();
        bool zero = false;
        bool threw = false;
        {
          zarvo_test::scoped_allocation_failure armed(1);
          try {
            zero = clock.now_ec(ec) == zero_reading;
          } catch (...) {
            threw = true;
          }
          EXPECT_FALSE(armed.fired());
        }
        EXPECT_EQ(zarvo_test::allocation_count() - start, 0u);
        EXPECT_FALSE(threw);
        EXPECT_TRUE(zero);
        EXPECT_TRUE(ec.failed());
        EXPECT_EQ(ec.value(), trigger.value);
        EXPECT_TRUE(ec.category() == system_category());
      });
}

}  // namespace
