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
#include "support/failing_clocks.hpp"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstddef>
#include <system_error>

namespace orvel = zarvo::orvel;

namespace {

// A failing clock of the tests' table with its first trigger, scripted
// afresh on every pass since the fake forgets a status once it has
// answered it: the text and value of the failure come from there too.
template <std::size_t Index>
struct table_failure {
  static zarvo_test::failing_clock const& clock() {
    return zarvo_test::failing_clocks[Index];
  }
  static zarvo_test::failure_trigger const& trigger() {
    return clock().triggers[0];
  }
  static int value() { return trigger().value; }
  static char const* text() { return clock().text; }
  static void arm() { trigger().arm(); }
  static void fail() { clock().now_ec(zarvo::throws()); }
};

// The timebase query failing with status 5 (KERN_FAILURE); thread_info
// refused, reported as EINVAL whatever the status; times() failing with
// EFAULT, reported as errno.
struct steady_failure : table_failure<0> {};
struct thread_failure : table_failure<1> {};
struct process_failure : table_failure<5> {};
static_assert(sizeof zarvo_test::failing_clocks /
                      sizeof zarvo_test::failing_clocks[0] ==
                  7,
              "the table's order: steady, thread, three single process "
              "clocks, the combined one, system");

template <class Failure, bool ReadWhat>
void orvel_throw(benchmark::State& state) {
  zarvo_test::fake::reset();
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
  zarvo_test::fake::reset();
}

template <class Failure, bool ReadWhat>
void std_throw(benchmark::State& state) {
  zarvo_test::fake::reset();
  for (auto _ : state) {
    // The same scripting cost as the library side.
    Failure::arm();
    try {
      throw std::system_error(Failure::value(), std::system_category(),
                              Failure::text());
    } catch (std::system_error const& e) {
      if (ReadWhat) benchmark::DoNotOptimize(e.what());
      benchmark::DoNotOptimize(&e);
    }
  }
  zarvo_test::fake::reset();
}

template <class Failure>
[[noreturn]] __attribute__((noinline)) void throw_std_system_error() {
  throw std::system_error(Failure::value(), std::system_category(),
                          Failure::text());
}

template <class Failure, bool ReadWhat>
void std_throw_below(benchmark::State& state) {
  zarvo_test::fake::reset();
  for (auto _ : state) {
    Failure::arm();
    try {
      throw_std_system_error<Failure>();
    } catch (std::system_error const& e) {
      if (ReadWhat) benchmark::DoNotOptimize(e.what());
      benchmark::DoNotOptimize(&e);
    }
  }
  zarvo_test::fake::reset();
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
