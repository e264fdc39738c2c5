// Each entry point beside the raw platform calls it has to make, and beside
// what a user would reach for instead, so that their ratio in one run shows
// what the library adds. bench/report.py turns a run into a table; the names
// here are the keys it looks up, so rename both together.
//
//   orvel_*  an entry point of the library (through the shared library)
//   raw_*    the calls the entry point is required to make, written out:
//            the C library's POSIX calls and the Mach calls (the layer's)
//   os_*     the kernel calls under the Linux Mach layer
//   std_*    what a user might call instead
#include <zarvo/orvel.hpp>

#include "platform/mach.hpp"
#include "support/clocks.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

namespace orvel = zarvo::orvel;

namespace {

// --- the entry points of every clock

template <class Clock>
void read_now(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Clock::now());
}

template <class Clock>
void read_now_ec(benchmark::State& state) {
  zarvo::system::error_code ec;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Clock::now(ec));
    benchmark::DoNotOptimize(ec);
  }
}

template <class Clock>
void read_now_throws(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Clock::now(zarvo::throws()));
}

// Clock's now(), now(ec) and now(throws()) under the name the list of the
// clocks gives it, name<arg>, name_ec<arg> and name_throws<arg>; and the
// clock's name and that name in the "clocks" line of the run's context,
// from which bench/report.py takes the clocks.
template <class Clock>
void register_entry_points(std::string& clocks) {
  std::string const full = zarvo_test::clock_traits<Clock>::benchmark;
  std::string::size_type const arg = full.find('<');
  std::string const name = full.substr(0, arg);
  std::string const suffix = arg == std::string::npos ? "" : full.substr(arg);
  benchmark::RegisterBenchmark((name + suffix).c_str(), read_now<Clock>);
  benchmark::RegisterBenchmark((name + "_ec" + suffix).c_str(),
                               read_now_ec<Clock>);
  benchmark::RegisterBenchmark((name + "_throws" + suffix).c_str(),
                               read_now_throws<Clock>);
  if (!clocks.empty()) clocks += ';';
  clocks += std::string(zarvo_test::clock_traits<Clock>::name) + ' ' + full;
}

[[maybe_unused]] bool const entry_points_registered = [] {
  std::string clocks;
  zarvo_test::for_each_clock([&](auto clock) {
    register_entry_points<typename decltype(clock)::type>(clocks);
  });
  benchmark::AddCustomContext("clocks", clocks);
  return true;
}();

// --- the wall clock

void raw_gettimeofday(benchmark::State& state) {
  for (auto _ : state) {
    timeval tv;
    gettimeofday(&tv, nullptr);
    benchmark::DoNotOptimize(tv);
  }
}
BENCHMARK(raw_gettimeofday);

void std_system_now(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::chrono::system_clock::now());
  }
}
BENCHMARK(std_system_now);

// The conversions make no platform call; the standard library's, inline in
// its header, are the comparison. The input is laundered on every pass so
// that neither side can be hoisted out of the loop.
void orvel_to_time_t(benchmark::State& state) {
  orvel::system_clock::time_point t = orvel::system_clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(orvel::system_clock::to_time_t(t));
  }
}
BENCHMARK(orvel_to_time_t);

void std_to_time_t(benchmark::State& state) {
  std::chrono::system_clock::time_point t = std::chrono::system_clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(std::chrono::system_clock::to_time_t(t));
  }
}
BENCHMARK(std_to_time_t);

void orvel_from_time_t(benchmark::State& state) {
  std::time_t t = std::time(nullptr);
  for (auto _ : state) {
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(orvel::system_clock::from_time_t(t));
  }
}
BENCHMARK(orvel_from_time_t);

void std_from_time_t(benchmark::State& state) {
  std::time_t t = std::time(nullptr);
  for (auto _ : state) {
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(std::chrono::system_clock::from_time_t(t));
  }
}
BENCHMARK(std_from_time_t);

// --- the steady clock

// One timebase query and one tick read: what every reading must do.
void raw_timebase_and_ticks(benchmark::State& state) {
  for (auto _ : state) {
    mach_timebase_info_data_t info;
    benchmark::DoNotOptimize(mach_timebase_info(&info));
    benchmark::DoNotOptimize(info);
    benchmark::DoNotOptimize(mach_absolute_time());
  }
}
BENCHMARK(raw_timebase_and_ticks);

void os_clock_monotonic(benchmark::State& state) {
  for (auto _ : state) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    benchmark::DoNotOptimize(ts);
  }
}
BENCHMARK(os_clock_monotonic);

void std_steady_now(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::chrono::steady_clock::now());
  }
}
BENCHMARK(std_steady_now);

// --- the thread clock

// The calling thread's port, then its basic record.
void raw_port_and_thread_info(benchmark::State& state) {
  for (auto _ : state) {
    thread_basic_info_data_t info;
    mach_msg_type_number_t count = THREAD_BASIC_INFO_COUNT;
    benchmark::DoNotOptimize(
        thread_info(pthread_mach_thread_np(pthread_self()), THREAD_BASIC_INFO,
                    reinterpret_cast<thread_info_t>(&info), &count));
    benchmark::DoNotOptimize(info);
  }
}
BENCHMARK(raw_port_and_thread_info);

// The kernel call the Linux layer makes for the calling thread, and the one
// of the same precision a user would make instead: the yardstick.
void std_clock_thread_cputime(benchmark::State& state) {
  for (auto _ : state) {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    benchmark::DoNotOptimize(ts);
  }
}
BENCHMARK(std_clock_thread_cputime);

// Cheaper, but it answers a coarser question: the thread's time as the
// kernel last accounted it, at a scheduler tick or a context switch. Shown
// beside the yardstick, not as one.
void os_getrusage_thread(benchmark::State& state) {
  for (auto _ : state) {
    rusage usage;
    benchmark::DoNotOptimize(getrusage(RUSAGE_THREAD, &usage));
    benchmark::DoNotOptimize(usage);
  }
}
BENCHMARK(os_getrusage_thread);

// --- the process clocks

// The three single clocks one after another: what process_cpu_clock saves.
void orvel_three_process_clocks(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(orvel::process_real_cpu_clock::now());
    benchmark::DoNotOptimize(orvel::process_user_cpu_clock::now());
    benchmark::DoNotOptimize(orvel::process_system_cpu_clock::now());
  }
}
BENCHMARK(orvel_three_process_clocks);

void raw_times_and_sysconf(benchmark::State& state) {
  for (auto _ : state) {
    tms record;
    benchmark::DoNotOptimize(times(&record));
    benchmark::DoNotOptimize(record);
    benchmark::DoNotOptimize(sysconf(_SC_CLK_TCK));
  }
}
BENCHMARK(raw_times_and_sysconf);

void std_clock_process_cputime(benchmark::State& state) {
  for (auto _ : state) {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    benchmark::DoNotOptimize(ts);
  }
}
BENCHMARK(std_clock_process_cputime);

void std_getrusage_self(benchmark::State& state) {
  for (auto _ : state) {
    rusage usage;
    benchmark::DoNotOptimize(getrusage(RUSAGE_SELF, &usage));
    benchmark::DoNotOptimize(usage);
  }
}
BENCHMARK(std_getrusage_self);

// --- many threads reading a clock at once
//
// Real time, so that items per second is the rate of all threads together.

// The CPUs this process may run on, as nproc counts them.
int usable_cpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  int const n = CPU_COUNT(&set);
  return n > 0 ? n : 1;
}

void orvel_steady_now_threads(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvel::steady_clock::now());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(orvel_steady_now_threads)
    ->ThreadRange(1, usable_cpus())
    ->UseRealTime();

void std_steady_now_threads(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::chrono::steady_clock::now());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(std_steady_now_threads)->ThreadRange(1, usable_cpus())->UseRealTime();

// Each thread reads its own CPU time: nothing is shared in the library, so
// the rate should grow with the threads as the kernel call's does.
void orvel_thread_now_threads(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvel::thread_clock::now());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(orvel_thread_now_threads)
    ->ThreadRange(1, usable_cpus())
    ->UseRealTime();

void std_clock_thread_cputime_threads(benchmark::State& state) {
  for (auto _ : state) {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    benchmark::DoNotOptimize(ts);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(std_clock_thread_cputime_threads)
    ->ThreadRange(1, usable_cpus())
    ->UseRealTime();

void os_getrusage_thread_threads(benchmark::State& state) {
  for (auto _ : state) {
    rusage usage;
    benchmark::DoNotOptimize(getrusage(RUSAGE_THREAD, &usage));
    benchmark::DoNotOptimize(usage);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(os_getrusage_thread_threads)
    ->ThreadRange(1, usable_cpus())
    ->UseRealTime();

// --- what a reading costs as the program grows
//
// times(), under every process clock, sums the CPU time of every thread of
// the process and takes a lock the whole process shares; the steady, wall
// and thread clocks read one counter. Each run below has range(0) threads alive
// in the process, the reading one and the rest idle until the run ends.

// Threads blocked on a condition variable from construction to destruction:
// alive, so the kernel counts them, and never running.
class idle_threads {
 public:
  // Throws std::system_error when the system starts no more threads,
  // having ended the ones it started.
  explicit idle_threads(int n) {
    threads_.reserve(static_cast<std::size_t>(n));
    try {
      for (int i = 0; i < n; ++i) threads_.emplace_back([this] { wait(); });
    } catch (...) {
      release();
      throw;
    }
  }
  ~idle_threads() { release(); }
  idle_threads(idle_threads const&) = delete;
  idle_threads& operator=(idle_threads const&) = delete;

 private:
  void release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    released_cv_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    released_cv_.wait(lock, [this] { return released_; });
  }

  std::mutex mutex_;
  std::condition_variable released_cv_;
  bool released_ = false;
  std::vector<std::thread> threads_;
};

template <class Clock>
void read_with_threads_alive(benchmark::State& state) {
  try {
    idle_threads const idle(static_cast<int>(state.range(0)) - 1);
    for (auto _ : state) benchmark::DoNotOptimize(Clock::now());
  } catch (std::system_error const& e) {
    state.SkipWithError(e.what());  // the system would start no more
  }
}

// <name>/threads:N for N threads alive, under the names bench/report.py
// reads.
template <class Clock>
bool register_threads_alive(char const* name) {
  benchmark::RegisterBenchmark(name, read_with_threads_alive<Clock>)
      ->ArgName("threads")
      ->Arg(1)
      ->Arg(10)
      ->Arg(100)
      ->Arg(1000);
  return true;
}

[[maybe_unused]] bool const threads_alive_registered[] = {
    register_threads_alive<orvel::process_cpu_clock>("orvel_process_now_alive"),
    register_threads_alive<orvel::thread_clock>("orvel_thread_now_alive"),
    register_threads_alive<orvel::steady_clock>("orvel_steady_now_alive"),
    register_threads_alive<orvel::system_clock>("orvel_system_now_alive"),
};

// The process clock read by k threads at once: each call waits for the
// others at the process's lock, so the rate does not grow with the threads.
void orvel_process_now_threads(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(orvel::process_cpu_clock::now());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(orvel_process_now_threads)
    ->ThreadRange(1, usable_cpus())
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
