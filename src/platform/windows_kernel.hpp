// The Win32 calls behind the Windows layer, and the arithmetic that turns
// their answers into Darwin's records. windows_mach.cpp wraps them in the
// Mach and POSIX names the clocks call; the test fake passes through to
// them where a test has scripted nothing, so the two answer alike.
//
// Where each clock comes from, and why:
//
// - Ticks: QueryPerformanceCounter, with QueryPerformanceFrequency for the
//   timebase, 10^9 / frequency in lowest terms (100/1 for the 10 MHz that
//   current Windows and Wine report). The counter is monotonic, shared by
//   every processor and counts while the machine sleeps.
//
// - Thread times: GetThreadTimes of the thread a port names, user and
//   kernel time in 100 ns units. Windows charges them at its clock interrupt,
//   so they advance in steps of the timer period (15.625 ms unless a program
//   raised the timer rate); Wine, which reads Linux's per-thread times,
//   steps by 10 ms. QueryThreadCycleTime is finer, but it counts cycles
//   with no rate to turn them into time: the rate has to be measured and
//   kept (state the library does not keep) or measured on every reading
//   (far dearer than the reading), it gives user and kernel time only as
//   their sum, and Wine answers it with a count that does not advance.
//   A coarse, true answer is worth more than a fine one that cannot be
//   checked, so the thread clock keeps GetThreadTimes.
//
// - Process times: GetProcessTimes, the same 100 ns units, advancing in
//   the same steps. Windows keeps no CPU times of terminated children, so
//   the children's fields are zero. The clock ticks are those 100 ns units
//   themselves (see clock_ticks_per_second below).
//
// - Process real time: the performance counter again, in the same 100 ns
//   ticks, so that it advances with the steady clock and ignores every
//   change of the calendar time. Darwin counts it from the calendar, which
//   a clock that must not go backwards should not follow.
//
// - Wall clock: GetSystemTimePreciseAsFileTime, 100 ns since 1601, read
//   precisely (the C library's gettimeofday chooses its source at start-up,
//   ignores every failure and keeps its seconds in 32 bits), for every
//   calendar time a reading's signed 64-bit nanoseconds hold.
//
// Every call can be refused, by a hook or a failing system as much as by
// its documented errors. So every record is marked beforehand with a value
// no kernel writes, a call that reports success but leaves the mark is a
// refusal too, and a failed call's GetLastError becomes an errno value by
// one mapping (errno_of_error below).
#ifndef ZARVO_SRC_PLATFORM_WINDOWS_KERNEL_HPP
#define ZARVO_SRC_PLATFORM_WINDOWS_KERNEL_HPP

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/windows_posix.hpp"

#include <cerrno>
#include <cstdint>
#include <ctime>

#include <sys/time.h>

namespace zarvo {
namespace detail {

// The errno value of a failed Win32 call's GetLastError(). The clocks'
// failures are errno values in the system category everywhere, so Windows'
// codes are read as the nearest POSIX meaning; only values the C library
// has a message for are used. No code at all (a refusal that gave no
// reason) and codes with no nearer meaning read as EINVAL, as a refusal
// with no errno does on Linux.
//
//   ERROR_NOACCESS, ERROR_INVALID_ADDRESS           EFAULT
//   ERROR_ACCESS_DENIED                             EACCES
//   ERROR_NOT_ENOUGH_MEMORY, ERROR_OUTOFMEMORY      ENOMEM
//   ERROR_CALL_NOT_IMPLEMENTED, ERROR_NOT_SUPPORTED,
//   ERROR_PROC_NOT_FOUND                            ENOSYS
//   ERROR_ARITHMETIC_OVERFLOW                       ERANGE
//   anything else, ERROR_SUCCESS included           EINVAL
inline int errno_of_error(DWORD error) noexcept {
  switch (error) {
    case ERROR_NOACCESS:
    case ERROR_INVALID_ADDRESS:
      return EFAULT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_CALL_NOT_IMPLEMENTED:
    case ERROR_NOT_SUPPORTED:
    case ERROR_PROC_NOT_FOUND:
      return ENOSYS;
    case ERROR_ARITHMETIC_OVERFLOW:
      return ERANGE;
    default:
      return EINVAL;
  }
}

// The calls below clear the thread's last error before each call, so that a
// call that fails without saying why reads as no code, not as whatever an
// earlier call left there.
inline int failed_call_errno() noexcept {
  return errno_of_error(GetLastError());
}

// What a FILETIME holds until a call writes it: 2^64 - 1 hundreds of
// nanoseconds, 58 000 years, which no clock and no CPU time reaches.
constexpr std::uint64_t unwritten_filetime = ~std::uint64_t(0);

inline void mark(FILETIME& t) noexcept {
  t.dwLowDateTime = 0xFFFFFFFFu;
  t.dwHighDateTime = 0xFFFFFFFFu;
}

inline std::uint64_t value_of(FILETIME const& t) noexcept {
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// The performance counter into ticks: 0, or the errno of the refusal. The
// counter starts near zero at boot and never goes below it, so a negative
// count is the mark left unwritten.
inline int read_counter(std::uint64_t& ticks) noexcept {
  LARGE_INTEGER count;
  count.QuadPart = -1;
  SetLastError(ERROR_SUCCESS);
  if (!QueryPerformanceCounter(&count)) return failed_call_errno();
  if (count.QuadPart < 0) return EINVAL;
  ticks = static_cast<std::uint64_t>(count.QuadPart);
  return 0;
}

// The counter's frequency in Hz: 0, or the errno of the refusal. A
// frequency is positive; zero is the mark left unwritten.
inline int read_frequency(std::uint64_t& hz) noexcept {
  LARGE_INTEGER frequency;
  frequency.QuadPart = 0;
  SetLastError(ERROR_SUCCESS);
  if (!QueryPerformanceFrequency(&frequency)) return failed_call_errno();
  if (frequency.QuadPart <= 0) return EINVAL;
  hz = static_cast<std::uint64_t>(frequency.QuadPart);
  return 0;
}

// Nanoseconds per tick at hz, 10^9 / hz in lowest terms: 0 with numer and
// denom set, or ERANGE when the denominator needs more than the record's 32
// bits (a counter above 4.29 GHz that shares no factor with 10^9). The
// numerator divides 10^9, so it always fits.
inline int timebase_of(std::uint64_t hz, std::uint32_t& numer,
                       std::uint32_t& denom) noexcept {
  if (hz == 0) return EINVAL;
  std::uint64_t a = 1000000000u;
  std::uint64_t b = hz;
  while (b != 0) {
    std::uint64_t const r = a % b;
    a = b;
    b = r;
  }
  std::uint64_t const d = hz / a;
  if (d > 0xFFFFFFFFu) return ERANGE;
  numer = static_cast<std::uint32_t>(1000000000u / a);
  denom = static_cast<std::uint32_t>(d);
  return 0;
}

// User and kernel time, in 100 ns units.
struct cpu_times {
  std::uint64_t user;
  std::uint64_t kernel;
};

// The times of the thread whose id is thread: 0; ESRCH when the id names no
// running thread of this process; or the errno of the refusal.
inline int read_thread_times(DWORD thread, cpu_times& out) noexcept {
  HANDLE handle = GetCurrentThread();
  bool const own = thread == GetCurrentThreadId();
  if (!own) {
    handle = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, thread);
    if (handle == nullptr) return ESRCH;
  }
  FILETIME creation, exit, kernel, user;
  mark(kernel);
  mark(user);
  int err = 0;
  DWORD exit_code = 0;
  SetLastError(ERROR_SUCCESS);
  if (!own &&
      (GetProcessIdOfThread(handle) != GetCurrentProcessId() ||
       !GetExitCodeThread(handle, &exit_code) || exit_code != STILL_ACTIVE)) {
    // Another process's thread, or one that has exited and whose handle
    // someone still holds.
    err = ESRCH;
  } else if (!GetThreadTimes(handle, &creation, &exit, &kernel, &user)) {
    err = failed_call_errno();
  } else if (value_of(kernel) == unwritten_filetime ||
             value_of(user) == unwritten_filetime) {
    err = EINVAL;
  }
  if (!own) CloseHandle(handle);
  if (err != 0) return err;
  out.user = value_of(user);
  out.kernel = value_of(kernel);
  return 0;
}

// The process's times: 0, or the errno of the refusal. The creation and exit
// times GetProcessTimes also writes are not needed.
inline int read_process_times(cpu_times& out) noexcept {
  FILETIME creation, exit, kernel, user;
  mark(kernel);
  mark(user);
  SetLastError(ERROR_SUCCESS);
  if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) {
    return failed_call_errno();
  }
  if (value_of(kernel) == unwritten_filetime ||
      value_of(user) == unwritten_filetime) {
    return EINVAL;
  }
  out.user = value_of(user);
  out.kernel = value_of(kernel);
  return 0;
}

// The calendar time, 100 ns since 1601: 0, or EINVAL when the call left its
// record unwritten (it has no other way to fail).
inline int read_system_time(std::uint64_t& now) noexcept {
  FILETIME t;
  mark(t);
  GetSystemTimePreciseAsFileTime(&t);
  if (value_of(t) == unwritten_filetime) return EINVAL;
  now = value_of(t);
  return 0;
}

// 100 ns units from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t unix_epoch_filetime = 116444736000000000u;

// The microseconds since 1970 that a wall-clock reading can hold: its
// nanoseconds, (seconds * 10^6 + microseconds) * 1000, are a signed 64-bit
// count, from 1677-09-21T00:12:43.145225Z to 2262-04-11T23:47:16.854775Z.
constexpr std::int64_t latest_wall_micros = INT64_MAX / 1000;
constexpr std::int64_t earliest_wall_micros = INT64_MIN / 1000;

// A calendar time (100 ns since 1601) as timeval's seconds and
// microseconds since 1970, truncated to the microsecond toward the past,
// with 0 <= usec < 10^6 before 1970 as after: 0, or ERANGE, with neither
// written, for a time outside the range a reading can hold (before 1677,
// 1601 included, or after 2262: the calendar can be set to either).
inline int timeval_of(std::uint64_t filetime, std::int64_t& sec,
                      long& usec) noexcept {
  // Whole microseconds since 1601 first, so that the truncation goes toward
  // the past on both sides of 1970. Every FILETIME's microseconds fit.
  std::int64_t const micros_since_1601 =
      static_cast<std::int64_t>(filetime / 10u);
  std::int64_t const micros =
      micros_since_1601 - static_cast<std::int64_t>(unix_epoch_filetime / 10u);
  if (micros < earliest_wall_micros || micros > latest_wall_micros) {
    return ERANGE;
  }
  std::int64_t s = micros / 1000000;
  std::int64_t u = micros % 1000000;
  if (u < 0) {
    u += 1000000;
    --s;
  }
  sec = s;
  usec = static_cast<long>(u);
  return 0;
}

// The clock-tick rate times() counts in: Windows' own 100 ns units. With
// 64-bit tick counts nothing a process can live or use overflows them
// (2^63 ticks are 29 000 years; the clocks' nanoseconds end first, after
// 292 years), and in these units the CPU times are exactly what Windows
// reports, where 10 ms ticks would truncate each of its 15.625 ms steps by
// up to a tick. The process clocks' factor is then 100 ns, an exact
// integer, and the real time resolves what the counter does.
constexpr long clock_ticks_per_second = 10000000;

// Performance-counter ticks at hz in clock ticks, truncated: 0, or ERANGE
// for a count no clock tick count holds (a frequency or an uptime beyond
// anything that runs: above 1.8 THz, or 58 000 years). The counter's
// frequency on current Windows is the tick rate itself, and then this is
// the count as it comes.
inline int counter_ticks_of(std::uint64_t ticks, std::uint64_t hz,
                            clock_t& out) noexcept {
  constexpr std::uint64_t rate = clock_ticks_per_second;
  if (hz == 0) return EINVAL;
  if (hz > UINT64_MAX / rate) return ERANGE;
  std::uint64_t const whole = ticks / hz;
  std::uint64_t const part = ticks % hz * rate / hz;
  if (whole > (static_cast<std::uint64_t>(INT64_MAX) - part) / rate) {
    return ERANGE;
  }
  out = static_cast<clock_t>(whole * rate + part);
  return 0;
}

// 100 ns units of CPU time as clock ticks: 0, or ERANGE for a time of more
// than 29 000 years, which no process reaches.
inline int cpu_ticks_of(std::uint64_t units, clock_t& out) noexcept {
  if (units > static_cast<std::uint64_t>(INT64_MAX)) return ERANGE;
  out = static_cast<clock_t>(units);
  return 0;
}

// times() with its Darwin meaning, for this process: 0 with *record (where
// one is asked for) and the real time filled, or the errno of the refusal
// with neither written. The real time is the performance counter since the
// machine started, in clock ticks: it never goes back, whatever the
// calendar does, and needs nothing of the process times, so times() with
// no record never reads them. The parts are converted each on its own, and
// none of the conversions fails for a time a machine can reach.
inline int read_times(tms* record, clock_t& real) noexcept {
  tms r;
  r.tms_cutime = 0;
  r.tms_cstime = 0;
  int err = 0;
  if (record != nullptr) {
    cpu_times cpu;
    if ((err = read_process_times(cpu)) != 0 ||
        (err = cpu_ticks_of(cpu.user, r.tms_utime)) != 0 ||
        (err = cpu_ticks_of(cpu.kernel, r.tms_stime)) != 0) {
      return err;
    }
  }
  std::uint64_t hz;
  std::uint64_t ticks;
  clock_t elapsed;
  if ((err = read_frequency(hz)) != 0 || (err = read_counter(ticks)) != 0 ||
      (err = counter_ticks_of(ticks, hz, elapsed)) != 0) {
    return err;
  }
  if (record != nullptr) *record = r;
  real = elapsed;
  return 0;
}

// The POSIX calls, with Darwin's meanings: what windows_mach.cpp exports
// under their own names, and what the test fake passes through to.

// -1 and errno on failure, with the record unwritten.
inline clock_t posix_times(tms* buffer) noexcept {
  clock_t real;
  int const err = read_times(buffer, real);
  if (err != 0) {
    errno = err;
    return static_cast<clock_t>(-1);
  }
  return real;
}

inline long posix_sysconf(int name) noexcept {
  if (name == _SC_CLK_TCK) return clock_ticks_per_second;
  errno = EINVAL;
  return -1;
}

// The precise calendar time, where the C library's gettimeofday reads a
// source it chose at start-up, ignores every failure and keeps its seconds
// in 32 bits: -1 and errno for a refusal or a time no reading can hold,
// with the record unwritten. The time zone is obsolete; where one is asked
// for, it is UTC.
inline int posix_gettimeofday(timeval* tv, void* tz) noexcept {
  if (tz != nullptr) {
    struct timezone* const zone = static_cast<struct timezone*>(tz);
    zone->tz_minuteswest = 0;
    zone->tz_dsttime = 0;
  }
  if (tv == nullptr) return 0;
  std::uint64_t now;
  int err = read_system_time(now);
  std::int64_t sec;
  long usec;
  if (err == 0) err = timeval_of(now, sec, usec);
  if (err != 0) {
    errno = err;
    return -1;
  }
  tv->tv_sec = sec;
  tv->tv_usec = usec;
  return 0;
}

}  // namespace detail
}  // namespace zarvo

#endif  // ZARVO_SRC_PLATFORM_WINDOWS_KERNEL_HPP
