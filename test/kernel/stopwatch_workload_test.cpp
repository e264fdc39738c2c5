// The stopwatches against the real kernel and a workload that burns, then
// sleeps: the CPU share must be high while burning and low while sleeping,
// the CPU time must agree with the kernel's own account of the same
// interval, and the thread stopwatch must see only its own thread.
//
// Nothing is checked against a fixed duration. A loaded machine stretches
// the real time of a burn and may stop the test between any two readings,
// so the real times and shares of the two accounts cannot be compared
// closely; the CPU times can, since no CPU time passes while the test is
// stopped. "High while burning" is asked for only when the kernel, over an
// interval that encloses the stopwatch's, says the burn had a processor
// to itself; "low while sleeping" holds however loaded the machine is.
#include <zarvo/orvel/io.hpp>  // so that failures print the values
#include <zarvo/orvel/stopwatch.hpp>

#include "support/system_readings.hpp"
#if defined(_WIN32)
#include "support/windows_system.hpp"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <time.h>

namespace {

namespace orvel = zarvo::orvel;
using orvel::cpu_stopwatch;
using orvel::cpu_times;
using orvel::nanoseconds;
using orvel::thread_stopwatch;
using orvel::thread_times;

constexpr long long phase_ns = 200000000;  // 20 ticks at 100 a second

// The share a busy phase must exceed and an idle one stay under.
constexpr double busy = 0.5;
constexpr double idle = 0.25;
// The kernel's share above which a burn counts as having run unhindered.
constexpr double unhindered = 0.8;

long long clock_ns(clockid_t id) {
  timespec ts;
  clock_gettime(id, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The step in which the process's CPU time moves: a tick of the process
// clocks where the tick is the coarser (Linux's 10 ms), and on Windows,
// whose layer counts 100 ns ticks, the timer period in which Windows
// charges CPU time to a thread.
nanoseconds cpu_step() {
  long long step = zarvo_test::process_tick_ns();
#if defined(_WIN32)
  step = std::max(step, zarvo_test::windows::cpu_step_ns);
#endif
  return nanoseconds(step);
}

// The kernel's own account of an interval: its monotonic clock and one of
// its CPU clocks, read around the stopwatch's readings.
struct kernel_span {
  nanoseconds real;
  nanoseconds cpu;

  double share() const {
    return static_cast<double>(cpu.count()) / static_cast<double>(real.count());
  }
};

class kernel_account {
 public:
  explicit kernel_account(clockid_t cpu) : cpu_(cpu) { restart(); }

  // The span since the last start, and a new start.
  kernel_span restart() {
    long long const real = clock_ns(CLOCK_MONOTONIC);
    long long const cpu = clock_ns(cpu_);
    kernel_span const span{nanoseconds(real - real0_),
                           nanoseconds(cpu - cpu0_)};
    real0_ = real;
    cpu0_ = cpu;
    return span;
  }

 private:
  clockid_t cpu_;
  long long real0_ = 0;
  long long cpu0_ = 0;
};

// Arithmetic the compiler cannot drop, until this thread has used cpu_ns of
// CPU time by the kernel's own thread clock.
void burn(long long cpu_ns) {
  long long const start = clock_ns(CLOCK_THREAD_CPUTIME_ID);
  volatile double x = 1.0;
  while (clock_ns(CLOCK_THREAD_CPUTIME_ID) - start < cpu_ns) {
    for (int i = 0; i < 10000; ++i) x = x * 1.0000001 + 1e-9;
  }
}

void nap(long long ns) {
  std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
}

double user_share(cpu_times const& t) {
  return t.real.count() > 0 ? static_cast<double>(t.user.count()) /
                                  static_cast<double>(t.real.count())
                            : 0.0;
}

// The process clocks count whole ticks of the tick rate: each of user and
// system time may come out a step either side of the kernel's account, as
// each reading drops what it has of a tick, or was read a step apart.
void expect_process_cpu_agrees(cpu_times const& t, kernel_span const& k) {
  EXPECT_LE(t.user + t.system, k.cpu + 2 * cpu_step());
  EXPECT_GE(t.user + t.system, k.cpu - 2 * cpu_step());
}

// The thread clock counts microseconds; the kernel's account of a running
// thread may lag by a step of its own timer.
void expect_thread_cpu_agrees(thread_times const& t, kernel_span const& k) {
  EXPECT_LE(t.cpu, k.cpu + cpu_step());
  EXPECT_GE(t.cpu, k.cpu - cpu_step());
}

TEST(StopwatchWorkload, ProcessShareHighWhileBurningLowWhileSleeping) {
  kernel_account kernel(CLOCK_PROCESS_CPUTIME_ID);
  cpu_stopwatch sw;
  burn(phase_ns);
  cpu_times const burning = sw.restart();
  kernel_span const kernel_burning = kernel.restart();
  nap(phase_ns);
  cpu_times const sleeping = sw.elapsed();
  kernel_span const kernel_sleeping = kernel.restart();
  SCOPED_TRACE(testing::Message()
               << "burning " << cpu_stopwatch::format(burning) << ", kernel "
               << kernel_burning.cpu << " of " << kernel_burning.real
               << "; sleeping " << cpu_stopwatch::format(sleeping)
               << ", kernel " << kernel_sleeping.cpu << " of "
               << kernel_sleeping.real);

  if (kernel_burning.share() > unhindered) {
    EXPECT_GT(cpu_stopwatch::cpu_share(burning), busy);
    EXPECT_GT(user_share(burning), busy);
  }
  EXPECT_LT(cpu_stopwatch::cpu_share(sleeping), idle);
  EXPECT_LT(user_share(sleeping), idle);
  expect_process_cpu_agrees(burning, kernel_burning);
  expect_process_cpu_agrees(sleeping, kernel_sleeping);
  // The burn used its CPU time, the sleep its real time.
  EXPECT_GE(burning.user + burning.system,
            nanoseconds(phase_ns) - 2 * cpu_step());
  EXPECT_GE(sleeping.real, nanoseconds(phase_ns) - cpu_step());
}

TEST(StopwatchWorkload, ErrorCodeFormsMeasureTheSame) {
  zarvo::system::error_code ec;
  kernel_account kernel(CLOCK_PROCESS_CPUTIME_ID);
  cpu_stopwatch sw(ec);
  ASSERT_FALSE(ec.failed());
  burn(phase_ns);
  cpu_times const burning = sw.restart(ec);
  kernel_span const kernel_burning = kernel.restart();
  ASSERT_FALSE(ec.failed());
  nap(phase_ns);
  cpu_times const sleeping = sw.elapsed(zarvo::throws());
  kernel_span const kernel_sleeping = kernel.restart();
  SCOPED_TRACE(testing::Message()
               << "burning " << cpu_stopwatch::format(burning) << "; sleeping "
               << cpu_stopwatch::format(sleeping));

  if (kernel_burning.share() > unhindered) {
    EXPECT_GT(cpu_stopwatch::cpu_share(burning), busy);
  }
  EXPECT_LT(cpu_stopwatch::cpu_share(sleeping), idle);
  expect_process_cpu_agrees(burning, kernel_burning);
  expect_process_cpu_agrees(sleeping, kernel_sleeping);
}

TEST(StopwatchWorkload, ThreadShareHighWhileBurningLowWhileSleeping) {
  kernel_account kernel(CLOCK_THREAD_CPUTIME_ID);
  thread_stopwatch sw;
  burn(phase_ns);
  thread_times const burning = sw.restart();
  kernel_span const kernel_burning = kernel.restart();
  nap(phase_ns);
  thread_times const sleeping = sw.elapsed();
  kernel_span const kernel_sleeping = kernel.restart();
  SCOPED_TRACE(testing::Message()
               << "burning " << thread_stopwatch::format(burning) << ", kernel "
               << kernel_burning.cpu << " of " << kernel_burning.real
               << "; sleeping " << thread_stopwatch::format(sleeping)
               << ", kernel " << kernel_sleeping.cpu << " of "
               << kernel_sleeping.real);

  if (kernel_burning.share() > unhindered) {
    EXPECT_GT(thread_stopwatch::cpu_share(burning), busy);
  }
  EXPECT_LT(thread_stopwatch::cpu_share(sleeping), idle);
  expect_thread_cpu_agrees(burning, kernel_burning);
  expect_thread_cpu_agrees(sleeping, kernel_sleeping);
  EXPECT_GE(sleeping.real, nanoseconds(phase_ns));
}

// Another thread burns while this one waits for it: the process is busy,
// this thread is not, and each stopwatch says so.
TEST(StopwatchWorkload, ThreadStopwatchSeesOnlyItsOwnThread) {
  kernel_account process_kernel(CLOCK_PROCESS_CPUTIME_ID);
  kernel_account thread_kernel(CLOCK_THREAD_CPUTIME_ID);
  cpu_stopwatch process;
  thread_stopwatch mine;
  std::thread other([] { burn(phase_ns); });
  other.join();
  thread_times const t = mine.elapsed();
  cpu_times const p = process.elapsed();
  kernel_span const kernel_thread = thread_kernel.restart();
  kernel_span const kernel_process = process_kernel.restart();
  SCOPED_TRACE(testing::Message()
               << "process " << cpu_stopwatch::format(p) << ", kernel "
               << kernel_process.cpu << " of " << kernel_process.real
               << "; this thread " << thread_stopwatch::format(t) << ", kernel "
               << kernel_thread.cpu);

  if (kernel_process.share() > unhindered) {
    EXPECT_GT(cpu_stopwatch::cpu_share(p), busy);
  }
  EXPECT_LT(thread_stopwatch::cpu_share(t), idle);
  expect_process_cpu_agrees(p, kernel_process);
  expect_thread_cpu_agrees(t, kernel_thread);
  EXPECT_GE(p.user + p.system, nanoseconds(phase_ns) - 2 * cpu_step());
}

}  // namespace
