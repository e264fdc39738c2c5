// What every platform's clocks must do against the real system, whatever
// layer supplies their calls: each reading lies between the system's own
// readings of the same quantity around it (support/kernel_reference.hpp,
// one adaptor per platform), never decreases where the clock is steady,
// and moves with the work it measures and nothing else. What only one
// platform has (a waited-for child's time, fork) is in that platform's
// kernel test file.
#include <zarvo/orvel.hpp>

#include "support/kernel_reference.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace orvel = zarvo::orvel;
namespace ref = zarvo_test::kernel;
using zarvo::system::error_code;

namespace {

template <class TimePoint>
long long count(TimePoint t) {
  return t.time_since_epoch().count();
}

}  // namespace

TEST(KernelSystemClock, LiesBetweenCalendarReadingsAroundIt) {
  for (int i = 0; i < 1000; ++i) {
    long long const before = ref::calendar_ns();
    long long const reading = count(orvel::system_clock::now());
    long long const after = ref::calendar_ns();
    // The clock has microsecond resolution: it truncates to a whole
    // microsecond, so it may sit up to 999 ns below the reading before it.
    ASSERT_GE(reading, before - 999);
    ASSERT_LE(reading, after);
    ASSERT_EQ(reading % 1000, 0);
  }
}

TEST(KernelSystemClock, ErrorCodeFormClearsAndReads) {
  error_code ec(5, zarvo::system::system_category());
  long long const before = ref::calendar_ns();
  long long const reading = count(orvel::system_clock::now(ec));
  EXPECT_FALSE(ec.failed());
  EXPECT_EQ(ec.value(), 0);
  long long const after = ref::calendar_ns();
  EXPECT_GE(reading, before - 999);
  EXPECT_LE(reading, after);
  // The whole seconds are those of the system's calendar time around it.
  // (Not time(), which Linux answers from a coarser clock that may lag.)
  std::time_t const secs = orvel::system_clock::to_time_t(
      orvel::system_clock::time_point(orvel::nanoseconds(reading)));
  EXPECT_GE(secs, (before - 999) / 1000000000LL);
  EXPECT_LE(secs, after / 1000000000LL);
}

// Every form, read in turn between the two references.
TEST(KernelSteadyClock, LiesBetweenReferenceReadingsAroundIt) {
  long long const slack = ref::steady_slack_ns();
  for (int i = 0; i < 1000; ++i) {
    long long const before = ref::steady_ns();
    long long const reading = count(orvel::steady_clock::now());
    error_code ec(5, zarvo::system::system_category());
    long long const with_ec = count(orvel::steady_clock::now(ec));
    long long const thrown = count(orvel::steady_clock::now(zarvo::throws()));
    long long const after = ref::steady_ns();
    ASSERT_FALSE(ec.failed());
    ASSERT_GE(reading, before - slack);
    ASSERT_LE(reading, with_ec);
    ASSERT_LE(with_ec, thrown);
    ASSERT_LE(thrown, after + slack);
  }
}

TEST(KernelSteadyClock, NeverDecreasesOverAMillionReadings) {
  long long last = count(orvel::steady_clock::now());
  for (int i = 0; i < 1000000; ++i) {
    long long const next = count(orvel::steady_clock::now());
    ASSERT_GE(next, last) << "at reading " << i;
    last = next;
  }
}

TEST(KernelThreadClock, AdvancesWithThisThreadsWorkOnly) {
  long long const truncation = ref::thread_truncation_ns();
  long long const idle = ref::idle_thread_cpu_ns();

  // 50 ms more of this thread's time, by the system's account, shows in
  // full (within the truncation).
  long long const t0 = count(orvel::thread_clock::now());
  ref::burn_thread_cpu(50000000);
  long long const t1 = count(orvel::thread_clock::now());
  EXPECT_GE(t1 - t0, 50000000 - truncation);

  // Sleeping is charged next to nothing.
  long long const s0 = count(orvel::thread_clock::now());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  long long const s1 = count(orvel::thread_clock::now());
  EXPECT_LE(s1 - s0, idle);

  // Another thread's 100 ms are not ours, and its own clock has them. It is
  // started before the first reading and only then let go, so that what
  // starting a thread costs us is not counted.
  std::atomic<bool> go{false};
  long long theirs = 0;
  std::thread other([&] {
    while (!go.load()) std::this_thread::yield();
    long long const o0 = count(orvel::thread_clock::now());
    ref::burn_thread_cpu(100000000);
    theirs = count(orvel::thread_clock::now()) - o0;
  });
  long long const w0 = count(orvel::thread_clock::now());
  go.store(true);
  other.join();
  long long const w1 = count(orvel::thread_clock::now());
  EXPECT_LE(w1 - w0, idle);
  EXPECT_GE(theirs, 100000000 - truncation);
}

TEST(KernelProcessClocks, RealClockAdvancesWithSleep) {
  long long const r0 = count(orvel::process_real_cpu_clock::now());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  long long const r1 = count(orvel::process_real_cpu_clock::now());
  long long const tick = ref::process_tick_ns();
  // Two readings each truncated to a tick: at least 200 ms less one tick.
  EXPECT_GE(r1 - r0, 200000000 - tick);
  EXPECT_LT(r1 - r0, 200000000 + 5000000000LL);
}

// The combined reading, in both its forms, between readings of the three
// single clocks around it.
TEST(KernelProcessClocks, CombinedReadingLiesBetweenSingleReadings) {
  ref::burn_thread_cpu(20000000);
  for (bool const with_ec : {true, false}) {
    SCOPED_TRACE(with_ec ? "now(ec)" : "now()");
    for (int i = 0; i < 200; ++i) {
      long long const real0 = count(orvel::process_real_cpu_clock::now());
      long long const user0 = count(orvel::process_user_cpu_clock::now());
      long long const sys0 = count(orvel::process_system_cpu_clock::now());
      error_code ec(5, zarvo::system::system_category());
      orvel::process_cpu_clock::times const t =
          (with_ec ? orvel::process_cpu_clock::now(ec)
                   : orvel::process_cpu_clock::now())
              .time_since_epoch()
              .count();
      long long const real1 = count(orvel::process_real_cpu_clock::now());
      long long const user1 = count(orvel::process_user_cpu_clock::now());
      long long const sys1 = count(orvel::process_system_cpu_clock::now());
      if (with_ec) {
        ASSERT_FALSE(ec.failed());
      }
      ASSERT_LE(real0, t.real);
      ASSERT_LE(t.real, real1);
      ASSERT_LE(user0, t.user);
      ASSERT_LE(t.user, user1);
      ASSERT_LE(sys0, t.system);
      ASSERT_LE(t.system, sys1);
    }
  }
}
