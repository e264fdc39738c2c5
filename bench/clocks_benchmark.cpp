// Each entry point beside the raw platform calls it has to make, and beside
// what a user would reach for instead, so that their ratio in one run shows
// what the library adds.
#include <zarvo/orvel.hpp>

#include "platform/mach.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

#include <sys/time.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

namespace orvel = zarvo::orvel;

namespace {

void raw_gettimeofday(benchmark::State& state) {
  for (auto _ : state) {
    timeval tv;
    gettimeofday(&tv, nullptr);
    benchmark::DoNotOptimize(tv);
  }
}
BENCHMARK(raw_gettimeofday);

void system_clock_now(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvel::system_clock::now());
}
BENCHMARK(system_clock_now);

void raw_timebase_and_ticks(benchmark::State& state) {
  for (auto _ : state) {
    mach_timebase_info_data_t info;
    benchmark::DoNotOptimize(mach_timebase_info(&info));
    benchmark::DoNotOptimize(mach_absolute_time());
  }
}
BENCHMARK(raw_timebase_and_ticks);

void steady_clock_now(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvel::steady_clock::now());
}
BENCHMARK(steady_clock_now);

void std_steady_clock_now(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::chrono::steady_clock::now());
  }
}
BENCHMARK(std_steady_clock_now);

void thread_clock_now(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvel::thread_clock::now());
}
BENCHMARK(thread_clock_now);

void raw_clock_thread_cputime(benchmark::State& state) {
  for (auto _ : state) {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    benchmark::DoNotOptimize(ts);
  }
}
BENCHMARK(raw_clock_thread_cputime);

void raw_times_and_sysconf(benchmark::State& state) {
  for (auto _ : state) {
    tms record;
    benchmark::DoNotOptimize(times(&record));
    benchmark::DoNotOptimize(sysconf(_SC_CLK_TCK));
  }
}
BENCHMARK(raw_times_and_sysconf);

void process_cpu_clock_now(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(orvel::process_cpu_clock::now());
  }
}
BENCHMARK(process_cpu_clock_now);

}  // namespace

BENCHMARK_MAIN();
