// One call of one entry point, or of the raw platform calls beside it, for
// callgrind to count: `valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect=orvel_measured orvel_instruction_count NAME` counts the
// user-space instructions of exactly that call (bench/instruction_guard.sh
// runs it for every name and checks the budgets). The call is made once
// beforehand, so that lazy binding, the categories' first use and the
// thread's first reading are not counted: the guard is about the steady
// state. Every call runs through the same indirect call and keeps its result
// the same way, so what differs between two counts is the call itself.
#include <zarvo/orvel.hpp>

#include "support/clocks.hpp"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <sys/time.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

namespace orvel = zarvo::orvel;

namespace {

volatile long long sink;

template <class TimePoint>
void keep(TimePoint t) {
  sink = t.time_since_epoch().count();
}

void keep(orvel::process_cpu_clock::time_point t) {
  sink = t.time_since_epoch().count().real;
}

zarvo::system::error_code ec;

template <class Clock>
void now() {
  keep(Clock::now());
}

template <class Clock>
void now_ec() {
  keep(Clock::now(ec));
}

template <class Clock>
void now_throws() {
  keep(Clock::now(zarvo::throws()));
}

std::time_t const a_time = 1700000000;
orvel::system_clock::time_point const a_time_point =
    orvel::system_clock::from_time_t(a_time);

void to_time_t() { sink = orvel::system_clock::to_time_t(a_time_point); }
void from_time_t() { keep(orvel::system_clock::from_time_t(a_time)); }

// The cost of the measuring itself, for the entry points that make no
// platform call.
void nothing() {}

void raw_gettimeofday() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  sink = tv.tv_sec + tv.tv_usec;
}

void raw_clock_monotonic() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  sink = ts.tv_sec + ts.tv_nsec;
}

void std_steady_now() {
  sink = std::chrono::steady_clock::now().time_since_epoch().count();
}

void raw_clock_thread_cputime() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  sink = ts.tv_sec + ts.tv_nsec;
}

void raw_times_and_sysconf() {
  tms t;
  sink = times(&t) + t.tms_utime + sysconf(_SC_CLK_TCK);
}

struct measure {
  char const* name;
  void (*call)();
};

measure const other_measures[] = {
    {"to_time_t", &to_time_t},
    {"from_time_t", &from_time_t},
    {"nothing", &nothing},
    {"raw_gettimeofday", &raw_gettimeofday},
    {"raw_clock_monotonic", &raw_clock_monotonic},
    {"std_steady_now", &std_steady_now},
    {"raw_clock_thread_cputime", &raw_clock_thread_cputime},
    {"raw_times_and_sysconf", &raw_times_and_sysconf},
};

// Calls f(name, call) for every measure: each clock's three forms under its
// key from the list of the clocks, then the rest.
template <class F>
void for_each_measure(F f) {
  zarvo_test::for_each_clock([&](auto clock) {
    using Clock = typename decltype(clock)::type;
    std::string const key = zarvo_test::clock_traits<Clock>::key;
    f(key + "_now", &now<Clock>);
    f(key + "_now_ec", &now_ec<Clock>);
    f(key + "_now_throws", &now_throws<Clock>);
  });
  for (measure const& m : other_measures) f(m.name, m.call);
}

}  // namespace

// The one function callgrind collects in; its own few instructions are the
// same for every call.
extern "C" __attribute__((noinline)) void orvel_measured(void (*call)()) {
  call();
}

int main(int argc, char** argv) {
  void (*chosen)() = nullptr;
  for_each_measure([&](std::string const& name, void (*call)()) {
    if (argc == 2 && name == argv[1]) chosen = call;
  });
  if (chosen != nullptr) {
    chosen();
    orvel_measured(chosen);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for_each_measure([](std::string const& name, void (*)()) {
      std::printf("%s\n", name.c_str());
    });
    return 0;
  }
  std::fprintf(stderr, "usage: %s NAME | --list\n", argv[0]);
  return 2;
}
