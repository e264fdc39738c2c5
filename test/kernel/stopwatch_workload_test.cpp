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
void expect_cpu_agrees(cpu_times const& t, kernel_span const& k) {
  EXPECT_LE(t.user + t.system, k.cpu + 2 * cpu_step());
  EXPECT_GE(t.user + t.system, k.cpu - 2 * cpu_step());
}

// The thread clock counts microseconds; the kernel's account of a running
// thread may lag by a step of its own timer.
void expect_cpu_agrees(thread_times const& t, kernel_span const& k) {
  EXPECT_LE(t.cpu, k.cpu + cpu_step());
  EXPECT_GE(t.cpu, k.cpu - cpu_step());
}

// What each stopwatch measures that the other does not: the process's
// account splits user from system time, and its real time is the process
// real clock, in whole ticks; the thread's real time is the steady clock.
clockid_t kernel_clock(cpu_times const&) { return CLOCK_PROCESS_CPUTIME_ID; }
clockid_t kernel_clock(thread_times const&) { return CLOCK_THREAD_CPUTIME_ID; }

nanoseconds cpu(cpu_times const& t) { return t.user + t.system; }
nanoseconds cpu(thread_times const& t) { return t.cpu; }

nanoseconds real_truncation(cpu_times const&) { return cpu_step(); }
nanoseconds real_truncation(thread_times const&) { return nanoseconds(0); }

void expect_user_share(cpu_times const& burning, cpu_times const& sleeping,
                       bool unhindered_burn) {
  if (unhindered_burn) {
    EXPECT_GT(user_share(burning), busy);
  }
  EXPECT_LT(user_share(sleeping), idle);
}
void expect_user_share(thread_times const&, thread_times const&, bool) {}

// How a case reads its stopwatch: the forms that cannot fail, or those that
// report a failure (the start and the restart with an error_code, the last
// reading with throws()).
enum class forms { plain, reporting };

// A burn, then a sleep, timed by the stopwatch in the given forms and by
// the kernel around it: the CPU share high while burning (when the kernel
// says the burn had a processor to itself) and low while sleeping, the CPU
// time the kernel's, the burn's CPU time and the sleep's real time in full.
template <class Stopwatch>
void expect_busy_then_idle(forms f) {
  using elapsed = typename Stopwatch::elapsed_type;
  zarvo::system::error_code ec;
  kernel_account kernel(kernel_clock(elapsed()));
  Stopwatch sw = f == forms::plain ? Stopwatch() : Stopwatch(ec);
  EXPECT_FALSE(ec.failed());
  burn(phase_ns);
  elapsed const burning = f == forms::plain ? sw.restart() : sw.restart(ec);
  kernel_span const kernel_burning = kernel.restart();
  EXPECT_FALSE(ec.failed());
  nap(phase_ns);
  elapsed const sleeping =
      f == forms::plain ? sw.elapsed() : sw.elapsed(zarvo::throws());
  kernel_span const kernel_sleeping = kernel.restart();
  SCOPED_TRACE(testing::Message()
               << "burning " << Stopwatch::format(burning) << ", kernel "
               << kernel_burning.cpu << " of " << kernel_burning.real
               << "; sleeping " << Stopwatch::format(sleeping) << ", kernel "
               << kernel_sleeping.cpu << " of " << kernel_sleeping.real);

  bool const unhindered_burn = kernel_burning.share() > unhindered;
  if (unhindered_burn) {
    EXPECT_GT(Stopwatch::cpu_share(burning), busy);
  }
  EXPECT_LT(Stopwatch::cpu_share(sleeping), idle);
  expect_user_share(burning, sleeping, unhindered_burn);
  expect_cpu_agrees(burning, kernel_burning);
  expect_cpu_agrees(sleeping, kernel_sleeping);
  // The burn used its CPU time, the sleep its real time.
  EXPECT_GE(cpu(burning), nanoseconds(phase_ns) - 2 * cpu_step());
  EXPECT_GE(sleeping.real, nanoseconds(phase_ns) - real_truncation(sleeping));
}

TEST(StopwatchWorkload, ShareHighWhileBurningLowWhileSleeping) {
  for (forms const f : {forms::plain, forms::reporting}) {
    SCOPED_TRACE(f == forms::plain ? "the forms that cannot fail"
                                   : "the error_code and throws() forms");
    {
      SCOPED_TRACE("cpu_stopwatch");
      expect_busy_then_idle<cpu_stopwatch>(f);
    }
    {
      SCOPED_TRACE("thread_stopwatch");
      expect_busy_then_idle<thread_stopwatch>(f);
    }
  }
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
  expect_cpu_agrees(p, kernel_process);
  expect_cpu_agrees(t, kernel_thread);
  EXPECT_GE(p.user + p.system, nanoseconds(phase_ns) - 2 * cpu_step());
}

}  // namespace
