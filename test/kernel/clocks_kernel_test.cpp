// The real library against a POSIX kernel (Linux, Darwin), beyond the
// contract every platform meets (clocks_kernel_contract_test.cpp): no
// fakes. Readings are checked against kernel clocks read around them, never
// against fixed durations.
#include <zarvo/orvel.hpp>

#include "support/thread_sanitizer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace orvel = zarvo::orvel;
using zarvo::system::error_code;

namespace {

long long clock_ns(clockid_t id) {
  timespec ts;
  clock_gettime(id, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

template <class TimePoint>
long long count(TimePoint t) {
  return t.time_since_epoch().count();
}

// Arithmetic the compiler cannot drop, until the thread has used at least
// cpu_ns of CPU time by the kernel's own thread clock.
void burn_thread_cpu(long long cpu_ns) {
  long long const start = clock_ns(CLOCK_THREAD_CPUTIME_ID);
  volatile double x = 1.0;
  while (clock_ns(CLOCK_THREAD_CPUTIME_ID) - start < cpu_ns) {
    for (int i = 0; i < 10000; ++i) x = x * 1.0000001 + 1e-9;
  }
}

}  // namespace

// The brackets are the kernel's own thread clock. The one before the
// reading makes the kernel account the slice the thread is running in, so
// it cannot show that a source lags behind that slice (the source would be
// caught up by the bracket): the reading-alone tests below are the ones that
// catch a lag. What this one shows is that the reading is that clock,
// truncated to a microsecond.
TEST(KernelThreadClock, AgreesWithTheKernelsThreadCpuClock) {
  burn_thread_cpu(5000000);
  for (int i = 0; i < 1000; ++i) {
    long long const before = clock_ns(CLOCK_THREAD_CPUTIME_ID);
    error_code ec;
    long long const reading = count(orvel::thread_clock::now(ec));
    long long const after = clock_ns(CLOCK_THREAD_CPUTIME_ID);
    ASSERT_FALSE(ec.failed());
    ASSERT_GE(reading, before - 999);
    ASSERT_LE(reading, after);
    ASSERT_EQ(reading % 1000, 0);
  }
}

namespace {

// Arithmetic the compiler cannot drop, the same amount on every call: it
// costs the same CPU time however loaded the machine is, where a spin for a
// span of wall time is given less CPU time the busier the machine.
void work(long long iterations) {
  volatile double x = 1.0;
  for (long long i = 0; i < iterations; ++i) x = x * 1.0000001 + 1e-9;
}

long long median(std::vector<long long> values) {
  // nth_element rather than sort: Darwin's libc++ keeps sort's instances
  // for the built-in types in its own library, which the cross build's
  // image check must find no unbound reference to.
  auto const middle = values.begin() + values.size() / 2;
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The iterations of work that cost about cpu_ns of this thread's CPU time,
// by the kernel's own clock: the cheapest of a few batches of at least 2 ms
// each, as a batch that shares its core or loses its cache costs more CPU
// time, never less.
long long iterations_costing(long long cpu_ns) {
  long long n = 1000;
  long long cost = 0;
  for (;;) {
    long long const start = clock_ns(CLOCK_THREAD_CPUTIME_ID);
    work(n);
    cost = clock_ns(CLOCK_THREAD_CPUTIME_ID) - start;
    if (cost >= 2000000) break;
    n *= 2;
  }
  for (int batch = 0; batch < 4; ++batch) {
    long long const start = clock_ns(CLOCK_THREAD_CPUTIME_ID);
    work(n);
    cost = std::min(cost, clock_ns(CLOCK_THREAD_CPUTIME_ID) - start);
  }
  return std::max(1LL, n * cpu_ns / cost);
}

}  // namespace

// Read as a user reads it: two readings with only work between them. No
// other CPU-clock call may sit between the two: asking the kernel for any
// thread's CPU time makes it account the running slice, and a source that
// lags behind that slice (per-thread rusage moves at scheduler ticks, 1 to
// 10 ms) would then look current. The work is a fixed amount, about 300 us
// of CPU time, and each run times it twice: by the kernel's thread clock,
// then by the library's alone. The kernel's median is what the library's
// is held to, so that work that costs more on a loaded machine (a shared
// core, a lost cache) raises both alike.
TEST(KernelThreadClock, TimesAFewHundredMicrosecondsOfWorkAlone) {
  long long const iterations = iterations_costing(300000);
  std::vector<long long> kernel;
  std::vector<long long> measured;
  for (int run = 0; run < 21; ++run) {
    long long const k0 = clock_ns(CLOCK_THREAD_CPUTIME_ID);
    work(iterations);
    long long const k1 = clock_ns(CLOCK_THREAD_CPUTIME_ID);
    kernel.push_back(k1 - k0);

    long long const t0 = count(orvel::thread_clock::now());
    work(iterations);
    long long const t1 = count(orvel::thread_clock::now());
    measured.push_back(t1 - t0);
  }
  long long const expected = median(kernel);
  long long const got = median(measured);
  // The readings' own cost and the microsecond truncation add a little; a
  // source that lags behind the work reads next to nothing.
  EXPECT_GE(got, expected / 2) << "the clock did not follow the work";
  EXPECT_LE(got, expected + expected / 2 + 50000)
      << "the clock ran ahead of the work";
}

// Successive readings of a busy thread, each taken alone, differ by the CPU
// time between them: about 10 us of work here, never the scheduler tick
// that a lagging source moves by.
TEST(KernelThreadClock, BusyReadingsMoveInSmallSteps) {
  constexpr int n = 2000;
  long long const iterations = iterations_costing(10000);
  std::vector<long long> readings;
  readings.reserve(n);
  for (int i = 0; i < n; ++i) {
    work(iterations);
    readings.push_back(count(orvel::thread_clock::now()));
  }
  std::vector<long long> steps;
  int moved = 0;
  for (int i = 1; i < n; ++i) {
    long long const step = readings[i] - readings[i - 1];
    ASSERT_GE(step, 0) << "went back at reading " << i;
    if (step > 0) ++moved;
    steps.push_back(step);
  }
  auto const p90 = steps.begin() + steps.size() * 9 / 10;
  std::nth_element(steps.begin(), p90, steps.end());
  EXPECT_GE(moved, (n - 1) * 9 / 10) << "readings stood still";
  EXPECT_LT(*p90, 500000)
      << "the 90th percentile step is not far below a millisecond";
}

// A forked child's thread clock reads the child's own thread, whether the
// forking thread took its port before the fork or not, and so does a
// thread the child starts. The forking thread first burns 50 ms, which a
// child reading its parent's figures would show; the child itself has used
// next to nothing. Each case forks from a thread of its own, so that
// "before the fork or not" is exactly what the case says.
TEST(KernelThreadClock, ForkedChildReadsItsOwnThreads) {
  struct {
    char const* what;
    bool read_before_fork;
    bool read_in_new_thread;
  } const cases[] = {
      {"port taken before the fork, read by the forking thread", true, false},
      {"port taken before the fork, read by a new thread", true, true},
      {"no port before the fork, read by the forking thread", false, false},
      {"no port before the fork, read by a new thread", false, true},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.read_in_new_thread && !zarvo_test::threads_after_fork) continue;
    int status = -1;
    std::thread forker([&] {
      burn_thread_cpu(50000000);
      if (c.read_before_fork) {
        error_code ec;
        orvel::thread_clock::now(ec);
        if (ec.failed()) return;
      }
      pid_t const pid = fork();
      if (pid == 0) {
        // In the child: 0 when every check passed, else a bit per failure.
        int failures = 0;
        auto read = [&failures] {
          error_code ec;
          long long const a = count(orvel::thread_clock::now(ec));
          if (ec.failed()) failures |= 1;
          long long const b = count(orvel::thread_clock::now());
          if (b < a) failures |= 2;
          if (b >= 20000000) failures |= 4;  // the parent's 50 ms
          long long const kernel = clock_ns(CLOCK_THREAD_CPUTIME_ID);
          if (b > kernel + 20000000) failures |= 8;
        };
        if (c.read_in_new_thread) {
          std::thread(read).join();
        } else {
          read();
        }
        _exit(failures);
      }
      if (pid > 0) waitpid(pid, &status, 0);
    });
    forker.join();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: failed, 2: went back, 4: read the parent, 8: past the kernel";
  }
}

TEST(KernelProcessClocks, UserClockIncludesAWaitedForChild) {
  long long const u0 = count(orvel::process_user_cpu_clock::now());
  pid_t const child = fork();
  ASSERT_NE(child, -1) << errno;
  if (child == 0) {
    long long const start = clock_ns(CLOCK_PROCESS_CPUTIME_ID);
    volatile double x = 1.0;
    while (clock_ns(CLOCK_PROCESS_CPUTIME_ID) - start < 300000000) {
      for (int i = 0; i < 10000; ++i) x = x * 1.0000001 + 1e-9;
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  long long const u1 = count(orvel::process_user_cpu_clock::now());
  // The child's 300 ms of CPU, mostly user time, arrives with the wait;
  // ticks of 10 ms and the kernel's user/system split leave a margin.
  EXPECT_GE(u1 - u0, 200000000);
}

TEST(KernelProcessClocks, UserPlusSystemTracksTheKernelsProcessClock) {
  burn_thread_cpu(50000000);
  long long const cpu_before = clock_ns(CLOCK_PROCESS_CPUTIME_ID);
  orvel::process_cpu_clock::times const t =
      orvel::process_cpu_clock::now().time_since_epoch().count();
  // Children waited for by other tests add to ours; the kernel clock counts
  // this process alone, so ours may be larger, never much smaller.
  long long const tick = 1000000000LL / sysconf(_SC_CLK_TCK);
  EXPECT_GE(t.user + t.system, cpu_before - 4 * tick);
}
