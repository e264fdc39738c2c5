// The fixture of every test driven through the fake platform: each test
// starts from the fake's defaults and leaves them behind, whatever it
// scripted. And the walk over the table of failing clocks.
#ifndef ZARVO_TEST_SUPPORT_FAKE_PLATFORM_TEST_HPP
#define ZARVO_TEST_SUPPORT_FAKE_PLATFORM_TEST_HPP

#include "fake/fake_platform.hpp"
#include "support/failing_clocks.hpp"

#include <gtest/gtest.h>

namespace zarvo_test {

class fake_platform_test : public ::testing::Test {
 protected:
  void SetUp() override { fake::reset(); }
  void TearDown() override { fake::reset(); }
};

// Calls f(clock, trigger) for every failing clock and each of its triggers,
// under a trace that names both. f arms the trigger (arm()) as often as it
// needs it.
template <class F>
void for_each_failure(F f) {
  for (failing_clock const& clock : failing_clocks) {
    for (std::size_t i = 0; i < clock.trigger_count; ++i) {
      failure_trigger const& trigger = clock.triggers[i];
      SCOPED_TRACE(::testing::Message() << clock.name << ", " << trigger.name);
      f(clock, trigger);
    }
  }
}

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_FAKE_PLATFORM_TEST_HPP
