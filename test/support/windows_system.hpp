// test/support/windows_system.hpp: Windows' own readings of the clocks,
// for the tests that hold the Windows layer and the real library to them.
// Each is the Win32 call itself, so a bracket is the same source the layer
// reads, whatever its resolution (15.625 ms steps of CPU time on Windows,
// 10 ms under Wine): no check here may count on a step being small.
#ifndef ZARVO_TEST_SUPPORT_WINDOWS_SYSTEM_HPP
#define ZARVO_TEST_SUPPORT_WINDOWS_SYSTEM_HPP

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace zarvo_test {
namespace windows {

// The longest step in which Windows charges CPU time to a thread: its
// default timer period. A measurement of CPU time may be off by this much
// per reading, on Windows; Wine's steps are shorter.
constexpr long long cpu_step_ns = 15625000;

inline unsigned long long units(FILETIME const& t) {
  return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
         t.dwLowDateTime;
}

// The FILETIME of a count of 100 ns units, as a stand-in answers it.
inline FILETIME filetime_of(unsigned long long units) {
  FILETIME t;
  t.dwLowDateTime = static_cast<DWORD>(units & 0xFFFFFFFFu);
  t.dwHighDateTime = static_cast<DWORD>(units >> 32);
  return t;
}

inline long long counter() {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return c.QuadPart;
}

inline long long counter_frequency() {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return f.QuadPart;
}

// Counter ticks in nanoseconds, exactly, truncated.
inline long long counter_ns(long long ticks) {
  long long const hz = counter_frequency();
  return ticks / hz * 1000000000LL + ticks % hz * 1000000000LL / hz;
}

// The precise calendar time in nanoseconds since 1970.
inline long long calendar_ns() {
  FILETIME t;
  GetSystemTimePreciseAsFileTime(&t);
  return (static_cast<long long>(units(t)) - 116444736000000000LL) * 100;
}

// User and kernel time in nanoseconds.
struct cpu_time {
  long long user;
  long long kernel;
  long long total() const { return user + kernel; }
};

inline cpu_time thread_times(HANDLE thread = GetCurrentThread()) {
  FILETIME creation, exit, kernel, user;
  GetThreadTimes(thread, &creation, &exit, &kernel, &user);
  return {static_cast<long long>(units(user)) * 100,
          static_cast<long long>(units(kernel)) * 100};
}

inline cpu_time process_times(HANDLE process = GetCurrentProcess()) {
  FILETIME creation, exit, kernel, user;
  GetProcessTimes(process, &creation, &exit, &kernel, &user);
  return {static_cast<long long>(units(user)) * 100,
          static_cast<long long>(units(kernel)) * 100};
}

// Arithmetic the compiler cannot drop, until Windows has charged this
// thread with at least cpu_ns more CPU time than when it began.
inline void burn_thread_cpu(long long cpu_ns) {
  long long const start = thread_times().total();
  volatile double x = 1.0;
  while (thread_times().total() - start < cpu_ns) {
    for (int i = 0; i < 10000; ++i) x = x * 1.0000001 + 1e-9;
  }
}

}  // namespace windows
}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_WINDOWS_SYSTEM_HPP
