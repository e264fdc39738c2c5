// Every clock read by twice as many threads as there are cores, all at once,
// through all three forms of each entry point; each thread takes its
// readings from every clock of the list of the clocks in turn. Each reading is
// bracketed by the kernel's own clock for the same quantity, read just before
// and just after it, so a torn, stale, foreign or mis-scaled reading falls
// outside its bracket; the steady clock and each thread's thread clock must
// also never go back within a thread.
#include <zarvo/orvel.hpp>

#include "support/clocks.hpp"
#include "support/system_readings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

#ifndef ZARVO_PROOF_READINGS_PER_THREAD
#define ZARVO_PROOF_READINGS_PER_THREAD 100000
#endif

namespace orvel = zarvo::orvel;
using zarvo::system::error_code;

namespace {

constexpr int readings_per_thread = ZARVO_PROOF_READINGS_PER_THREAD;

long long kernel_ns(clockid_t id) {
  timespec ts;
  clock_gettime(id, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The calendar time in nanoseconds, truncated to the microseconds the wall
// clock reads, so that a bracket taken before a reading is not above it.
long long calendar_us_ns() { return kernel_ns(CLOCK_REALTIME) / 1000 * 1000; }

// One reading through form 0, 1 or 2: now(), now(ec) with an ec that held a
// failure, now(throws()). A now(ec) that leaves the failure in ec is
// counted.
template <class Clock>
typename Clock::time_point read(int form, int& uncleared) {
  switch (form) {
    case 0:
      return Clock::now();
    case 1: {
      error_code ec(EIO, zarvo::system::system_category());
      typename Clock::time_point const t = Clock::now(ec);
      if (ec.failed()) ++uncleared;
      return t;
    }
    default:
      return Clock::now(zarvo::throws());
  }
}

template <class TimePoint>
long long count(TimePoint t) {
  return t.time_since_epoch().count();
}

// The slack the kernel's bookkeeping allows between a clock and its bracket.
struct tolerances {
  // times() counts in ticks, and a process reading truncates the user and
  // system halves (and the children's) separately.
  long long process;
  // times()' real count is the kernel's tick counter, which a loaded or
  // virtual machine brings up to date late (the CPU that keeps it waits to
  // run), so it can sit several ticks behind CLOCK_MONOTONIC for a moment.
  // Where it is the monotonic clock's own counter in fine ticks (Windows),
  // what bounds it instead is the offset's own uncertainty: the width of
  // the bracket it was taken from.
  long long real;
  // The thread clock truncates to the microsecond; where the platform
  // charges CPU time at its timer (Windows), it moves in those steps.
  long long thread;
};

struct process_baseline {
  // times()' real count minus CLOCK_MONOTONIC: a constant, give or take a
  // tick, since both count the same time from different origins.
  long long real_offset;
  // The children already waited for, which times() adds and the kernel's
  // process clock does not.
  long long children;
};

// What one thread found; the first fault in words, for the report.
struct thread_report {
  long long faults = 0;
  int uncleared = 0;
  std::string first_fault;

  void fault(char const* clock, long long low, long long value, long long high,
             int i) {
    if (faults++ == 0) {
      char text[200];
      std::snprintf(text, sizeof text,
                    "%s reading %d: %lld not within [%lld, %lld]", clock, i,
                    value, low, high);
      first_fault = text;
    }
  }
  void check(char const* clock, long long low, long long value, long long high,
             int i) {
    if (value < low || value > high) fault(clock, low, value, high, i);
  }
};

// What a thread's readings are checked with: its report, the slack, the
// baseline, and the last readings of the clocks that must not go back.
struct reader {
  thread_report& r;
  tolerances tol;
  process_baseline base;
  long long last_steady = 0;
  long long last_thread = 0;
};

// One reading of Clock through form, bracketed by the kernel's own clock
// for the same quantity. Declared for every clock and defined for each
// below: a clock added to the list of the clocks without its bracket here
// does not link.
template <class Clock>
void read_and_check(reader& k, int form, int i);

template <>
void read_and_check<orvel::steady_clock>(reader& k, int form, int i) {
  long long const before = kernel_ns(CLOCK_MONOTONIC);
  long long const t = count(read<orvel::steady_clock>(form, k.r.uncleared));
  long long const after = kernel_ns(CLOCK_MONOTONIC);
  k.r.check("steady_clock", before, t, after, i);
  k.r.check("steady_clock against the last", k.last_steady, t, t, i);
  k.last_steady = t;
}

template <>
void read_and_check<orvel::system_clock>(reader& k, int form, int i) {
  long long const before = calendar_us_ns();
  long long const t = count(read<orvel::system_clock>(form, k.r.uncleared));
  k.r.check("system_clock", before, t, calendar_us_ns(), i);
}

template <>
void read_and_check<orvel::thread_clock>(reader& k, int form, int i) {
  long long const before = kernel_ns(CLOCK_THREAD_CPUTIME_ID);
  long long const t = count(read<orvel::thread_clock>(form, k.r.uncleared));
  long long const after = kernel_ns(CLOCK_THREAD_CPUTIME_ID);
  k.r.check("thread_clock", before - k.tol.thread, t, after, i);
  k.r.check("thread_clock against the last", k.last_thread, t, t, i);
  k.last_thread = t;
}

template <>
void read_and_check<orvel::process_real_cpu_clock>(reader& k, int form, int i) {
  long long const before = kernel_ns(CLOCK_MONOTONIC);
  long long const t =
      count(read<orvel::process_real_cpu_clock>(form, k.r.uncleared));
  long long const after = kernel_ns(CLOCK_MONOTONIC);
  k.r.check("process_real_cpu_clock", before + k.base.real_offset - k.tol.real,
            t, after + k.base.real_offset + k.tol.real, i);
}

// The kernel's process clock bounds user plus system; alone, each half is
// bounded by it only from above.
template <class Clock>
void read_and_check_cpu_half(reader& k, int form, int i) {
  long long const t = count(read<Clock>(form, k.r.uncleared));
  long long const after = kernel_ns(CLOCK_PROCESS_CPUTIME_ID);
  k.r.check(zarvo_test::clock_traits<Clock>::name, 0, t,
            after + k.base.children + k.tol.process, i);
}

template <>
void read_and_check<orvel::process_user_cpu_clock>(reader& k, int form, int i) {
  read_and_check_cpu_half<orvel::process_user_cpu_clock>(k, form, i);
}

template <>
void read_and_check<orvel::process_system_cpu_clock>(reader& k, int form,
                                                     int i) {
  read_and_check_cpu_half<orvel::process_system_cpu_clock>(k, form, i);
}

template <>
void read_and_check<orvel::process_cpu_clock>(reader& k, int form, int i) {
  long long const mono_before = kernel_ns(CLOCK_MONOTONIC);
  long long const before = kernel_ns(CLOCK_PROCESS_CPUTIME_ID);
  orvel::process_cpu_clock::times const t =
      read<orvel::process_cpu_clock>(form, k.r.uncleared)
          .time_since_epoch()
          .count();
  long long const after = kernel_ns(CLOCK_PROCESS_CPUTIME_ID);
  long long const mono_after = kernel_ns(CLOCK_MONOTONIC);
  long long const children = k.base.children;
  k.r.check("process_cpu_clock real",
            mono_before + k.base.real_offset - k.tol.real, t.real,
            mono_after + k.base.real_offset + k.tol.real, i);
  k.r.check("process_cpu_clock user", 0, t.user,
            after + children + k.tol.process, i);
  k.r.check("process_cpu_clock system", 0, t.system,
            after + children + k.tol.process, i);
  k.r.check("process_cpu_clock user + system",
            before + children - k.tol.process, t.user + t.system,
            after + children + k.tol.process, i);
}

using check = void (*)(reader&, int, int);

template <class... Clocks>
constexpr std::array<check, sizeof...(Clocks)> checks_of(
    zarvo_test::clock_list<Clocks...>) {
  return {{&read_and_check<Clocks>...}};
}

// Every clock of the list, in turn.
constexpr auto checks = checks_of(zarvo_test::every_clock());

// The i-th reading of a thread: the clocks take turns, and each clock goes
// through its three forms in turn.
void read_every_clock(thread_report& r, tolerances tol, process_baseline base) {
  reader k{r, tol, base};
  constexpr int clocks = static_cast<int>(checks.size());
  for (int i = 0; i < readings_per_thread; ++i) {
    int const form = (i / clocks) % 3;
    checks[static_cast<std::size_t>(i % clocks)](k, form, i);
  }
}

TEST(ConcurrentReadings, EveryClockFromTwiceAsManyThreadsAsCores) {
  long long const tick = zarvo_test::process_tick_ns();
  process_baseline base;
  long long narrowest = std::numeric_limits<long long>::max();
  {
    // The offset from the narrowest of several brackets: a thread that is
    // descheduled between the two reads (a loaded machine) would otherwise
    // skew every later check by the time it waited.
    for (int i = 0; i < 20; ++i) {
      long long const before = kernel_ns(CLOCK_MONOTONIC);
      long long const real = count(orvel::process_real_cpu_clock::now());
      long long const after = kernel_ns(CLOCK_MONOTONIC);
      if (after - before < narrowest) {
        narrowest = after - before;
        base.real_offset = real - before;
      }
    }
    base.children = zarvo_test::waited_children_cpu_ns();
  }
  tolerances const tol{3 * tick, 10 * tick + narrowest, 20000000};

  unsigned const threads =
      2 * std::max(1u, std::thread::hardware_concurrency());
  std::vector<thread_report> reports(threads);
  std::atomic<unsigned> waiting{threads};
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) {
    pool.emplace_back([&, i] {
      waiting.fetch_sub(1, std::memory_order_acq_rel);
      while (waiting.load(std::memory_order_acquire) != 0) {
        std::this_thread::yield();
      }
      read_every_clock(reports[i], tol, base);
    });
  }
  for (std::thread& t : pool) t.join();

  for (unsigned i = 0; i < threads; ++i) {
    SCOPED_TRACE("thread " + std::to_string(i));
    EXPECT_EQ(reports[i].faults, 0) << reports[i].first_fault;
    EXPECT_EQ(reports[i].uncleared, 0) << "now(ec) left a failure in ec";
  }
}

}  // namespace
