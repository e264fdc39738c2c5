// test/support/system_readings.hpp: what the system itself says about the
// process clocks, for the tests that hold the real library's readings to
// the system's own: the length of a tick, and the CPU time of the children
// this process has waited for.
#ifndef ZARVO_TEST_SUPPORT_SYSTEM_READINGS_HPP
#define ZARVO_TEST_SUPPORT_SYSTEM_READINGS_HPP

#if defined(_WIN32)
#include "platform/windows_kernel.hpp"
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace zarvo_test {

// Nanoseconds in one tick of the process clocks: 10^9 over the rate
// sysconf(_SC_CLK_TCK) reports, which on Windows is the layer's.
inline long long process_tick_ns() {
#if defined(_WIN32)
  return 1000000000LL / zarvo::detail::posix_sysconf(_SC_CLK_TCK);
#else
  return 1000000000LL / sysconf(_SC_CLK_TCK);
#endif
}

// User plus system CPU time of the children this process waited for, in
// nanoseconds: 0 on Windows, which keeps none.
inline long long waited_children_cpu_ns() {
#if defined(_WIN32)
  return 0;
#else
  rusage children;
  getrusage(RUSAGE_CHILDREN, &children);
  auto ns = [](timeval const& tv) {
    return (static_cast<long long>(tv.tv_sec) * 1000000LL + tv.tv_usec) *
           1000LL;
  };
  return ns(children.ru_utime) + ns(children.ru_stime);
#endif
}

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_SYSTEM_READINGS_HPP
