// The kernel clock contract's references on a POSIX kernel, Linux's or
// Darwin's: its own clock_gettime clocks.
#include "support/kernel_reference.hpp"

#include <time.h>
#include <unistd.h>

namespace zarvo_test {
namespace kernel {

namespace {

#if defined(__APPLE__)
// Darwin's steady clock is mach_absolute_time's count, which stops while
// the machine sleeps, as CLOCK_UPTIME_RAW does (Darwin's CLOCK_MONOTONIC
// goes on counting); a timebase other than 1/1 scales it by a double
// factor. Its thread clock adds the kernel's user and system time, each
// truncated to the microsecond.
constexpr clockid_t steady_id = CLOCK_UPTIME_RAW;
constexpr bool steady_scaled = true;
constexpr long long thread_parts = 2;
#else
// Linux's layer hands on CLOCK_MONOTONIC as nanosecond ticks of a 1/1
// timebase, and carries the whole thread time as user time.
constexpr clockid_t steady_id = CLOCK_MONOTONIC;
constexpr bool steady_scaled = false;
constexpr long long thread_parts = 1;
#endif

long long clock_ns(clockid_t id) {
  timespec ts;
  clock_gettime(id, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

long long calendar_ns() { return clock_ns(CLOCK_REALTIME); }

long long steady_ns() { return clock_ns(steady_id); }
// A double product is rounded to 2^-52 of itself, at most, and truncated.
long long steady_slack_ns() {
  return steady_scaled ? steady_ns() / (1LL << 52) + 1 : 0;
}

long long thread_cpu_ns() { return clock_ns(CLOCK_THREAD_CPUTIME_ID); }
long long thread_truncation_ns() { return thread_parts * 1000; }
long long idle_thread_cpu_ns() { return 10000000; }

void burn_thread_cpu(long long cpu_ns) {
  long long const start = thread_cpu_ns();
  volatile double x = 1.0;
  while (thread_cpu_ns() - start < cpu_ns) {
    for (int i = 0; i < 10000; ++i) x = x * 1.0000001 + 1e-9;
  }
}

long long process_tick_ns() { return 1000000000LL / sysconf(_SC_CLK_TCK); }

}  // namespace kernel
}  // namespace zarvo_test
