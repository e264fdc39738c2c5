// The kernel clock contract's references on a POSIX kernel: its own
// clock_gettime clocks.
#include "kernel/kernel_reference.hpp"

#include <time.h>
#include <unistd.h>

namespace zarvo_test {
namespace kernel {

namespace {

long long clock_ns(clockid_t id) {
  timespec ts;
  clock_gettime(id, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

long long calendar_ns() { return clock_ns(CLOCK_REALTIME); }

long long steady_ns() { return clock_ns(CLOCK_MONOTONIC); }
long long steady_slack_ns() { return 0; }

long long thread_cpu_ns() { return clock_ns(CLOCK_THREAD_CPUTIME_ID); }
// The layer carries the whole thread time as user time, truncated once.
long long thread_truncation_ns() { return 1000; }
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
