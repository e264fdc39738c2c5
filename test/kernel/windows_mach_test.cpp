// Our Windows layer on the real system (under Wine in CI), beyond the
// contract every layer meets (mach_layer_contract_test.cpp, over
// windows_mach_reference.cpp): what it answers, held to the Win32 calls it
// reads, and its arithmetic at the edges no clock reaches today.
#include "platform/mach.hpp"
#include "platform/windows_kernel.hpp"
#include "support/thread_record.hpp"
#include "support/windows_import_patch.hpp"
#include "support/windows_system.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include <sys/time.h>
#include <sys/times.h>

namespace win = zarvo_test::windows;

namespace {

using zarvo_test::query;

long long gcd(long long a, long long b) {
  while (b != 0) {
    long long const r = a % b;
    a = b;
    b = r;
  }
  return a;
}

}  // namespace

// --- Ticks

// The timebase is 10^9 / the counter's frequency in lowest terms.
TEST(WindowsLayer, TimebaseIsTheCounterFrequency) {
  long long const hz = win::counter_frequency();
  mach_timebase_info_data_t info = {0, 0};
  ASSERT_EQ(mach_timebase_info(&info), KERN_SUCCESS);
  EXPECT_EQ(static_cast<long long>(info.numer) * hz,
            1000000000LL * static_cast<long long>(info.denom));
  EXPECT_EQ(gcd(info.numer, info.denom), 1);
}

// The frequencies counters report, and those no timebase record can hold.
TEST(WindowsLayer, TimebaseOfAFrequencyIsInLowestTerms) {
  struct {
    unsigned long long hz;
    int status;
    unsigned numer, denom;
  } const cases[] = {
      {10000000, 0, 100, 1},            // current Windows and Wine
      {3579545, 0, 200000000, 715909},  // the ACPI power-management timer
      {2400000000ull, 0, 5, 12},        // a processor's time-stamp counter
      {1000000000, 0, 1, 1},
      {1, 0, 1000000000, 1},
      {4294967295ull, 0, 200000000, 858993459},  // the largest 32-bit
      {4294967296ull, 0, 1953125, 8388608},      // 2^32 shares 2^9
      {10000000000ull, 0, 1, 10},
      // A prime above 2^32 shares nothing with 10^9.
      {4294967311ull, ERANGE, 0, 0},
      {0, EINVAL, 0, 0},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.hz);
    std::uint32_t numer = 7;
    std::uint32_t denom = 7;
    EXPECT_EQ(zarvo::detail::timebase_of(c.hz, numer, denom), c.status);
    if (c.status == 0) {
      EXPECT_EQ(numer, c.numer);
      EXPECT_EQ(denom, c.denom);
    } else {
      EXPECT_EQ(numer, 7u);
      EXPECT_EQ(denom, 7u);
    }
  }
}

// --- Failures

TEST(WindowsLayer, OneMappingFromWindowsErrorsToErrno) {
  struct {
    DWORD error;
    int expected;
  } const cases[] = {
      {ERROR_SUCCESS, EINVAL},  // a failure that gave no reason
      {ERROR_INVALID_PARAMETER, EINVAL},
      {ERROR_INVALID_HANDLE, EINVAL},
      {ERROR_NOACCESS, EFAULT},
      {ERROR_INVALID_ADDRESS, EFAULT},
      {ERROR_ACCESS_DENIED, EACCES},
      {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
      {ERROR_OUTOFMEMORY, ENOMEM},
      {ERROR_CALL_NOT_IMPLEMENTED, ENOSYS},
      {ERROR_NOT_SUPPORTED, ENOSYS},
      {ERROR_PROC_NOT_FOUND, ENOSYS},
      {ERROR_ARITHMETIC_OVERFLOW, ERANGE},
      {ERROR_FILE_NOT_FOUND, EINVAL},  // no nearer meaning
      {0xFFFFFFFFu, EINVAL},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(zarvo::detail::errno_of_error(c.error), c.expected);
  }
}

// --- The wall clock

// 100 ns units since 1601 to timeval's seconds and microseconds since 1970:
// truncated toward the past on both sides of 1970, and refused, with the
// record unwritten, where a reading's 64-bit nanoseconds cannot hold them.
TEST(WindowsLayer, CalendarTimeToTimeval) {
  constexpr unsigned long long epoch = 116444736000000000ull;
  constexpr unsigned long long second = 10000000ull;
  // The first and last microseconds a reading holds, as 100 ns since 1601.
  constexpr unsigned long long first = epoch - 9223372036854775ull * 10;
  constexpr unsigned long long last = epoch + 9223372036854775ull * 10;
  struct {
    char const* what;
    unsigned long long filetime;
    int status;
    long long sec;
    long usec;
  } const cases[] = {
      {"the epoch", epoch, 0, 0, 0},
      {"1.5 us after", epoch + 15, 0, 0, 1},
      {"100 ns before", epoch - 1, 0, -1, 999999},
      {"1969-12-31T23:59:00.5", epoch - 595 * second / 10, 0, -60, 500000},
      {"2038-01-19T03:14:07.9999999", epoch + 2147483648ull * second - 1, 0,
       2147483647, 999999},
      {"2038-01-19T03:14:08", epoch + 2147483648ull * second, 0, 2147483648, 0},
      {"2106-02-07T06:28:16", epoch + 4294967296ull * second, 0, 4294967296, 0},
      {"1901-12-13T20:45:51", epoch - 2147483649ull * second, 0, -2147483649,
       0},
      {"2262-04-11T23:47:16.854775", last, 0, 9223372036, 854775},
      {"and 900 ns more", last + 9, 0, 9223372036, 854775},
      {"a microsecond later", last + 10, ERANGE, 0, 0},
      {"1677-09-21T00:12:43.145225", first, 0, -9223372037, 145225},
      {"100 ns before it", first - 1, ERANGE, 0, 0},
      {"1601", 0, ERANGE, 0, 0},
      {"the last FILETIME", ~0ull, ERANGE, 0, 0},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    std::int64_t sec = 12345;
    long usec = 12345;
    EXPECT_EQ(zarvo::detail::timeval_of(c.filetime, sec, usec), c.status);
    EXPECT_EQ(sec, c.status == 0 ? c.sec : 12345);
    EXPECT_EQ(usec, c.status == 0 ? c.usec : 12345);
  }
}

// gettimeofday reads the precise calendar time, to the microsecond, between
// the system's own readings around it.
TEST(WindowsLayer, TimeOfDayIsThePreciseCalendarTime) {
  for (int i = 0; i < 1000; ++i) {
    long long const before = win::calendar_ns();
    timeval tv = {-1, -1};
    ASSERT_EQ(zarvo::detail::gettimeofday(&tv, nullptr), 0);
    long long const after = win::calendar_ns();
    long long const reading =
        (static_cast<long long>(tv.tv_sec) * 1000000LL + tv.tv_usec) * 1000;
    ASSERT_GE(reading, before - 999);
    ASSERT_LE(reading, after);
    ASSERT_GE(tv.tv_usec, 0);
    ASSERT_LT(tv.tv_usec, 1000000);
  }
  // The obsolete time zone, where asked for, is UTC; no record, no reading.
  struct timezone zone = {-1, -1};
  timeval tv;
  EXPECT_EQ(zarvo::detail::gettimeofday(&tv, &zone), 0);
  EXPECT_EQ(zone.tz_minuteswest, 0);
  EXPECT_EQ(zone.tz_dsttime, 0);
  EXPECT_EQ(zarvo::detail::gettimeofday(nullptr, nullptr), 0);
}

// --- The process times

// The tick rate is Windows' own 100 ns unit.
TEST(WindowsLayer, ClockTickRateIsTenMillionAndNothingElseIsKnown) {
  EXPECT_EQ(zarvo::detail::sysconf(_SC_CLK_TCK), 10000000);
  errno = 0;
  EXPECT_EQ(zarvo::detail::sysconf(_SC_CLK_TCK + 1), -1);
  EXPECT_EQ(errno, EINVAL);
}

// times() gives the process's user and kernel time in ticks of 100 ns,
// between the system's readings around it, no time for children, and the
// performance counter in the same ticks as the real time.
TEST(WindowsLayer, TimesAnswersFromTheProcessTimesAndTheCounter) {
  win::burn_thread_cpu(30000000);
  constexpr long long tick = 100;
  long long const real_before = win::counter_ns(win::counter());
  win::cpu_time const before = win::process_times();
  tms record;
  std::memset(&record, 0x5a, sizeof record);
  clock_t const real = zarvo::detail::times(&record);
  win::cpu_time const after = win::process_times();
  long long const real_after = win::counter_ns(win::counter());

  static_assert(sizeof real == 8 && sizeof record.tms_utime == 8,
                "tick counts are 64-bit");
  ASSERT_NE(real, static_cast<clock_t>(-1));
  EXPECT_GE(real * tick, real_before / tick * tick);
  EXPECT_LE(real * tick, real_after);
  EXPECT_GE(record.tms_utime * tick, before.user);
  EXPECT_LE(record.tms_utime * tick, after.user);
  EXPECT_GE(record.tms_stime * tick, before.kernel);
  EXPECT_LE(record.tms_stime * tick, after.kernel);
  EXPECT_GE((record.tms_utime + record.tms_stime) * tick, 30000000);
  EXPECT_EQ(record.tms_cutime, 0);
  EXPECT_EQ(record.tms_cstime, 0);
  // No record asked for: the real time alone.
  long long const alone_before = win::counter_ns(win::counter());
  clock_t const alone = zarvo::detail::times(nullptr);
  long long const alone_after = win::counter_ns(win::counter());
  ASSERT_NE(alone, static_cast<clock_t>(-1));
  EXPECT_GE(alone * tick, alone_before / tick * tick);
  EXPECT_LE(alone * tick, alone_after);
}

namespace {

BOOL WINAPI refused_process_times(HANDLE, FILETIME*, FILETIME*, FILETIME*,
                                  FILETIME*) {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

BOOL WINAPI refused_counter(LARGE_INTEGER*) {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

}  // namespace

// Each part of the record fails for its own call only: times() with no
// record reads no process times, so their refusal leaves it its real time;
// with a record, either refusal is times()' failure, with its errno and
// the record as it was.
TEST(WindowsLayer, TimesFailsForThePartsItIsAskedFor) {
  using zarvo_test::windows::address_of;
  using zarvo_test::windows::import_patch;
  tms const poison = [] {
    tms r;
    std::memset(&r, 0x5a, sizeof r);
    return r;
  }();
  {
    import_patch const patch("GetProcessTimes",
                             address_of(&refused_process_times), nullptr);
    ASSERT_TRUE(patch.patched());
    long long const before = win::counter_ns(win::counter());
    clock_t const real = zarvo::detail::times(nullptr);
    long long const after = win::counter_ns(win::counter());
    ASSERT_NE(real, static_cast<clock_t>(-1));
    EXPECT_GE(real * 100, before / 100 * 100);
    EXPECT_LE(real * 100, after);

    tms record = poison;
    errno = 0;
    EXPECT_EQ(zarvo::detail::times(&record), static_cast<clock_t>(-1));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(std::memcmp(&record, &poison, sizeof record), 0);
  }
  {
    import_patch const patch("QueryPerformanceCounter",
                             address_of(&refused_counter), nullptr);
    ASSERT_TRUE(patch.patched());
    for (bool const with_record : {false, true}) {
      SCOPED_TRACE(with_record ? "with a record" : "without one");
      tms record = poison;
      errno = 0;
      EXPECT_EQ(zarvo::detail::times(with_record ? &record : nullptr),
                static_cast<clock_t>(-1));
      EXPECT_EQ(errno, EACCES);
      EXPECT_EQ(std::memcmp(&record, &poison, sizeof record), 0);
    }
  }
}

// Counter ticks at a frequency in 100 ns clock ticks, truncated, and
// refused only where no 64-bit count holds them.
TEST(WindowsLayer, CounterTicksOfACount) {
  constexpr unsigned long long day = 86400;
  constexpr unsigned long long year = 365 * day;
  struct {
    char const* what;
    unsigned long long ticks, hz;
    int status;
    long long expected;
  } const cases[] = {
      {"nothing", 0, 10000000, 0, 0},
      {"10 MHz: the count itself", 123456789, 10000000, 0, 123456789},
      {"248 days at 10 MHz", 248 * day * 10000000, 10000000, 0,
       248 * day * 10000000},
      {"100 years at 10 MHz", 100 * year * 10000000, 10000000, 0,
       100 * year * 10000000},
      {"the ACPI timer, 1 s less a tick", 3579544, 3579545, 0, 9999997},
      {"the ACPI timer, 300 days and a tick", 300 * day * 3579545 + 1, 3579545,
       0, 300 * day * 10000000 + 2},
      {"a 3 GHz counter's 100 years", 100 * year * 3000000000, 3000000000, 0,
       100 * year * 10000000},
      {"a 2^64 - 1 count at 1 Hz", ~0ull, 1, ERANGE, 0},
      {"the largest count at 10 MHz", ~0ull, 10000000, ERANGE, 0},
      {"2^63 - 1 at 10 MHz", 9223372036854775807ull, 10000000, 0,
       9223372036854775807ll},
      {"a frequency above 1.8 THz", 1, 2000000000000ull, ERANGE, 0},
      {"no frequency", 1, 0, EINVAL, 0},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    clock_t ticks = -7;
    EXPECT_EQ(zarvo::detail::counter_ticks_of(c.ticks, c.hz, ticks), c.status);
    EXPECT_EQ(ticks, c.status == 0 ? c.expected : -7);
  }
}

namespace {

// What the program's own GetProcessTimes and GetThreadTimes answer while a
// test points them at these: the scripted user and kernel time, in 100 ns
// units, and no creation or exit time.
std::uint64_t scripted_user = 0;
std::uint64_t scripted_kernel = 0;

BOOL WINAPI scripted_times(HANDLE, FILETIME* creation, FILETIME* exit,
                           FILETIME* kernel, FILETIME* user) {
  *creation = win::filetime_of(0);
  *exit = win::filetime_of(0);
  *kernel = win::filetime_of(scripted_kernel);
  *user = win::filetime_of(scripted_user);
  return TRUE;
}

}  // namespace

// The tick counts are signed 64-bit: a CPU time of 2^63 units or more (29
// 000 years, which no process reaches, but a hook can answer) would read as
// a negative count, so times() fails with ERANGE and leaves the record as
// it was; up to 2^63 - 1 units each part reads as itself.
TEST(WindowsLayer, TimesRefusesCpuTimesItsTicksCannotHold) {
  constexpr std::uint64_t top = std::uint64_t(1) << 63;
  struct {
    char const* what;
    std::uint64_t user;
    std::uint64_t kernel;
    int status;
  } const cases[] = {
      {"2^63 - 1 units of each", top - 1, top - 1, 0},
      {"2^63 units of user time", top, 5, ERANGE},
      {"2^63 units of kernel time", 5, top, ERANGE},
      {"2^64 - 2 units of user time", ~std::uint64_t(1), 5, ERANGE},
      {"2^64 - 2 units of kernel time", 5, ~std::uint64_t(1), ERANGE},
  };
  using zarvo_test::windows::address_of;
  using zarvo_test::windows::import_patch;
  import_patch const patch("GetProcessTimes", address_of(&scripted_times),
                           nullptr);
  ASSERT_TRUE(patch.patched());
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    scripted_user = c.user;
    scripted_kernel = c.kernel;
    tms record;
    std::memset(&record, 0x5a, sizeof record);
    tms const poison = record;
    errno = 0;
    clock_t const real = zarvo::detail::times(&record);
    if (c.status == 0) {
      ASSERT_NE(real, static_cast<clock_t>(-1));
      EXPECT_EQ(static_cast<std::uint64_t>(record.tms_utime), c.user);
      EXPECT_EQ(static_cast<std::uint64_t>(record.tms_stime), c.kernel);
    } else {
      EXPECT_EQ(real, static_cast<clock_t>(-1));
      EXPECT_EQ(errno, c.status);
      EXPECT_EQ(std::memcmp(&record, &poison, sizeof record), 0)
          << "utime " << record.tms_utime << ", stime " << record.tms_stime;
    }
  }
}

// --- The thread times

// The calling thread's user and kernel time, each between GetThreadTimes
// before and after, truncated to the record's microseconds.
TEST(WindowsLayer, CallingThreadsTimesAreGetThreadTimes) {
  win::burn_thread_cpu(20000000);
  mach_port_t const port = pthread_mach_thread_np(pthread_self());
  ASSERT_EQ(port, GetCurrentThreadId());
  win::cpu_time const before = win::thread_times();
  long long user = -1;
  long long system = -1;
  ASSERT_EQ(query(port, nullptr, &user, &system), KERN_SUCCESS);
  win::cpu_time const after = win::thread_times();
  EXPECT_LE(before.user / 1000, user);
  EXPECT_LE(user, after.user / 1000);
  EXPECT_LE(before.kernel / 1000, system);
  EXPECT_LE(system, after.kernel / 1000);
  EXPECT_GE(user + system, 19999);
}

namespace {

DWORD WINAPI return_at_once(LPVOID) { return 0; }

}  // namespace

// A thread that has exited while a handle to it is still open: Windows keeps
// the thread, and its id, for as long as the handle lives, so the id still
// opens and GetThreadTimes still answers, with the times it ended with. A
// port names a running thread, so the layer refuses it, with the record
// unwritten, as it refuses a thread the system has let go of.
TEST(WindowsLayer, RefusesAThreadThatExitedWhileItsHandleIsOpen) {
  DWORD id = 0;
  HANDLE const thread =
      CreateThread(nullptr, 0, &return_at_once, nullptr, 0, &id);
  ASSERT_NE(thread, nullptr) << GetLastError();
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  HANDLE const reopened =
      OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, id);
  EXPECT_NE(reopened, nullptr)
      << "the exited thread's id no longer opens: this is not the case";
  if (reopened != nullptr) CloseHandle(reopened);
  bool wrote = true;
  EXPECT_EQ(query(static_cast<mach_port_t>(id), &wrote), KERN_INVALID_ARGUMENT);
  EXPECT_FALSE(wrote) << "a refused query wrote the record";
  CloseHandle(thread);
}

// The record's 32-bit seconds hold 68 years of CPU time, of user time and of
// kernel time alike; a thread past them in either is refused, with the
// record unwritten, never narrowed into a reading (2^32 s would read as 0,
// 2^31 s as negative), whichever port names it.
TEST(WindowsLayer, RefusesAThreadTimeItsRecordCannotHold) {
  constexpr std::uint64_t second = 10000000;
  // 50 units, 5 us, beyond the seconds.
  constexpr std::uint64_t part = 50;
  struct {
    char const* what;
    std::uint64_t user_s;
    std::uint64_t kernel_s;
    bool readable;
  } const cases[] = {
      {"2^31 - 1 s of each", 2147483647, 2147483647, true},
      {"2^31 s of user time", 2147483648, 0, false},
      {"2^31 s of kernel time", 0, 2147483648, false},
      {"2^32 s of user time", 4294967296, 0, false},
      {"2^32 s of kernel time", 0, 4294967296, false},
      {"2^32 + 1 s of kernel time", 1, 4294967297, false},
  };
  std::atomic<bool> done{false};
  std::atomic<mach_port_t> other{MACH_PORT_NULL};
  std::thread t([&] {
    other = pthread_mach_thread_np(pthread_self());
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (other == MACH_PORT_NULL) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  mach_port_t const own = pthread_mach_thread_np(pthread_self());
  {
    using zarvo_test::windows::address_of;
    using zarvo_test::windows::import_patch;
    import_patch const patch("GetThreadTimes", address_of(&scripted_times),
                             nullptr);
    ASSERT_TRUE(patch.patched());
    for (auto const& c : cases) {
      for (mach_port_t const port : {own, other.load()}) {
        SCOPED_TRACE(testing::Message()
                     << c.what << (port == own ? ", own port" : ", another's"));
        scripted_user = c.user_s * second + part;
        scripted_kernel = c.kernel_s * second + part;
        bool wrote = false;
        long long user = -1;
        long long system = -1;
        kern_return_t const status = query(port, &wrote, &user, &system);
        if (c.readable) {
          ASSERT_EQ(status, KERN_SUCCESS);
          EXPECT_EQ(user, static_cast<long long>(c.user_s) * 1000000 + 5);
          EXPECT_EQ(system, static_cast<long long>(c.kernel_s) * 1000000 + 5);
        } else {
          EXPECT_EQ(status, KERN_FAILURE)
              << "read " << user << " us of user time, " << system
              << " us of kernel time";
          EXPECT_FALSE(wrote) << "a refused query wrote the record";
        }
      }
    }
  }
  done = true;
  t.join();
}
