// The throwing path of now(throws()), driven through the fake platform,
// beside throwing and catching a standard std::system_error with the same
// value and text. Each pair is measured twice: caught only, and caught with
// the message read, since the two exceptions compose what() at different
// moments (ours on first use, the standard one when it is built).
//
// The standard exception is thrown twice over: in the function that catches
// it, the cheapest throw there is, and from a function one call down, since
// unwinding costs by the frame and any throw from a library starts at least
// one frame below its caller.
#include <zarvo/orvel.hpp>

#include "fake/fake_platform.hpp"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <system_error>

namespace orvel = zarvo::orvel;

namespace {

// A failed timebase query with status 5 (KERN_FAILURE), scripted afresh on
// every pass since the fake forgets a status once it has answered it.
struct steady_failure {
  static constexpr int value = 5;
  static constexpr char const* text = "orvel::steady_clock";
  static void arm() { fake::set_timebase_statuses({value}); }
  static void fail() { orvel::steady_clock::now(zarvo::throws()); }
};

// A refused thread query: reported as EINVAL whatever the status.
struct thread_failure {
  static constexpr int value = EINVAL;
  static constexpr char const* text = "orvel::thread_clock";
  static void arm() { fake::fail_thread_info(5); }
  static void fail() { orvel::thread_clock::now(zarvo::throws()); }
};

// times() failing with EFAULT, reported as errno.
struct process_failure {
  static constexpr int value = EFAULT;
  static constexpr char const* text = "orvel::process_clock";
  static void arm() { fake::fail_times(value); }
  static void fail() { orvel::process_cpu_clock::now(zarvo::throws()); }
};

template <class Failure, bool ReadWhat>
void orvel_throw(benchmark::State& state) {
  fake::reset();
  Failure::arm();
  for (auto _ : state) {
    Failure::arm();
    try {
      Failure::fail();
    } catch (zarvo::system::system_error const& e) {
      if (ReadWhat) benchmark::DoNotOptimize(e.what());
      benchmark::DoNotOptimize(&e);
    }
  }
  fake::reset();
}

template <class Failure, bool ReadWhat>
void std_throw(benchmark::State& state) {
  fake::reset();
  for (auto _ : state) {
    // The same scripting cost as the library side.
    Failure::arm();
    try {
      throw std::system_error(Failure::value, std::system_category(),
                              Failure::text);
    } catch (std::system_error const& e) {
      if (ReadWhat) benchmark::DoNotOptimize(e.what());
      benchmark::DoNotOptimize(&e);
    }
  }
  fake::reset();
}

template <class Failure>
[[noreturn]] __attribute__((noinline)) void throw_std_system_error() {
  throw std::system_error(Failure::value, std::system_category(),
                          Failure::text);
}

template <class Failure, bool ReadWhat>
void std_throw_below(benchmark::State& state) {
  fake::reset();
  for (auto _ : state) {
    Failure::arm();
    try {
      throw_std_system_error<Failure>();
    } catch (std::system_error const& e) {
      if (ReadWhat) benchmark::DoNotOptimize(e.what());
      benchmark::DoNotOptimize(&e);
    }
  }
  fake::reset();
}

BENCHMARK_TEMPLATE(orvel_throw, steady_failure, false);
BENCHMARK_TEMPLATE(std_throw, steady_failure, false);
BENCHMARK_TEMPLATE(std_throw_below, steady_failure, false);
BENCHMARK_TEMPLATE(orvel_throw, steady_failure, true);
BENCHMARK_TEMPLATE(std_throw, steady_failure, true);
BENCHMARK_TEMPLATE(std_throw_below, steady_failure, true);
BENCHMARK_TEMPLATE(orvel_throw, thread_failure, false);
BENCHMARK_TEMPLATE(std_throw, thread_failure, false);
BENCHMARK_TEMPLATE(std_throw_below, thread_failure, false);
BENCHMARK_TEMPLATE(orvel_throw, thread_failure, true);
BENCHMARK_TEMPLATE(std_throw, thread_failure, true);
BENCHMARK_TEMPLATE(std_throw_below, thread_failure, true);
BENCHMARK_TEMPLATE(orvel_throw, process_failure, false);
BENCHMARK_TEMPLATE(std_throw, process_failure, false);
BENCHMARK_TEMPLATE(std_throw_below, process_failure, false);
BENCHMARK_TEMPLATE(orvel_throw, process_failure, true);
BENCHMARK_TEMPLATE(std_throw, process_failure, true);
BENCHMARK_TEMPLATE(std_throw_below, process_failure, true);

}  // namespace

BENCHMARK_MAIN();
