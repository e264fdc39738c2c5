// A failure a clock stores compares with the portable errc conditions, the
// way code written for the standard tests for one: ec == errc::....
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/io.hpp>  // so that failures print the values

#include "fake/fake_platform.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

namespace orvel = zarvo::orvel;
using zarvo::system::errc;
using zarvo::system::error_code;

class ErrcFromClocks : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::reset();
    fake::set_clock_tick_rate(100);
  }
  void TearDown() override { fake::reset(); }
};

// Each process clock's reading failed with errno err.
template <class Clock>
error_code failure_of(int err) {
  fake::fail_times(err);
  error_code ec;
  Clock::now(ec);
  return ec;
}

TEST_F(ErrcFromClocks, ProcessClockFailuresMeetTheirCondition) {
  struct {
    char const* clock;
    error_code (*read)(int);
  } const clocks[] = {
      {"process_real_cpu_clock", failure_of<orvel::process_real_cpu_clock>},
      {"process_user_cpu_clock", failure_of<orvel::process_user_cpu_clock>},
      {"process_system_cpu_clock", failure_of<orvel::process_system_cpu_clock>},
      {"process_cpu_clock", failure_of<orvel::process_cpu_clock>},
  };
  struct {
    int err;
    errc met;
    errc not_met;
  } const failures[] = {
      {EINVAL, errc::invalid_argument, errc::bad_address},
      {EFAULT, errc::bad_address, errc::invalid_argument},
      {EOVERFLOW, errc::value_too_large, errc::result_out_of_range},
  };
  for (auto const& c : clocks) {
    for (auto const& f : failures) {
      SCOPED_TRACE(c.clock);
      SCOPED_TRACE(f.err);
      error_code const ec = c.read(f.err);
      ASSERT_TRUE(ec.failed());
      EXPECT_TRUE(ec == f.met);
      EXPECT_TRUE(f.met == ec);
      EXPECT_FALSE(ec == f.not_met);
      EXPECT_TRUE(ec != f.not_met);
    }
  }
}

}  // namespace
