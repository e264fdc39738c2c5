// The real library when Windows refuses the calls behind its clocks, as a
// sandbox or an API hook can, or answers what a running machine can show
// but a test cannot wait for (a calendar set decades ahead, years of CPU
// time): each case points the DLL's own import of the call at a stand-in
// that fails with a given GetLastError(), reports success having written
// nothing, or answers a scripted value, and puts the import back
// afterwards. What the clock reports is read through the DLL's entry
// points, and what it throws is caught here, across the DLL's boundary.
#include <zarvo/exception/exception.hpp>
#include <zarvo/orvel.hpp>
#include <zarvo/throw_exception.hpp>

#include "support/clocks.hpp"
#include "support/refusable_clocks.hpp"
#include "support/windows_import_patch.hpp"
#include "support/windows_system.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace orvel = zarvo::orvel;
using zarvo::system::error_code;
using zarvo::system::system_error;

namespace {

// How the stand-ins answer: fail with the code, or return success having
// written nothing.
struct answer {
  bool fail;
  DWORD error;
};
answer current = {true, ERROR_SUCCESS};

BOOL WINAPI counter_frequency(LARGE_INTEGER*) {
  SetLastError(current.error);
  return current.fail ? FALSE : TRUE;
}

BOOL WINAPI counter(LARGE_INTEGER*) {
  SetLastError(current.error);
  return current.fail ? FALSE : TRUE;
}

BOOL WINAPI times_of(HANDLE, FILETIME*, FILETIME*, FILETIME*, FILETIME*) {
  SetLastError(current.error);
  return current.fail ? FALSE : TRUE;
}

// Has no failure to report: it can only leave its record unwritten.
void WINAPI calendar_time(FILETIME*) {}

using zarvo_test::windows::address_of;
using zarvo_test::windows::import_patch;

using zarvo_test::check_refused;
using zarvo_test::refusable_clock;
refusable_clock const& thread_clock = zarvo_test::thread_clocks[0];
refusable_clock const& steady_clock = zarvo_test::steady_clocks[0];
refusable_clock const& system_clock = zarvo_test::system_clocks[0];

// The answers a refusal can give, and the failure value a clock that reports
// the call's errno must show for each: the layer's mapping, and EINVAL for a
// failure without a code and for a success that wrote nothing.
struct refusal {
  answer given;
  int expected;
};

refusal const refusals[] = {
    {{true, ERROR_ACCESS_DENIED}, EACCES},
    {{true, ERROR_INVALID_PARAMETER}, EINVAL},
    {{true, ERROR_NOT_SUPPORTED}, ENOSYS},
    {{true, ERROR_NOT_ENOUGH_MEMORY}, ENOMEM},
    {{true, ERROR_SUCCESS}, EINVAL},
    {{false, ERROR_SUCCESS}, EINVAL},
};

std::string describe(refusable_clock const& c, refusal const& r) {
  return std::string(c.text) +
         (r.given.fail ? " refused with error " + std::to_string(r.given.error)
                       : " answered with nothing written");
}

template <std::size_t Count>
void expect_refusals(char const* function, void* replacement,
                     refusable_clock const (&clocks)[Count], bool maps_error) {
  for (refusable_clock const& clock : clocks) {
    for (refusal const& r : refusals) {
      SCOPED_TRACE(describe(clock, r));
      current = r.given;
      import_patch const patch(function, replacement);
      ASSERT_TRUE(patch.patched()) << "the DLL does not import " << function;
      EXPECT_EQ(check_refused(clock, maps_error ? r.expected : EINVAL), "");
    }
  }
}

}  // namespace

TEST(WindowsRefusedCalls, RefusedProcessTimesIsAFailureOfEveryProcessClock) {
  expect_refusals("GetProcessTimes", address_of(&times_of),
                  zarvo_test::process_clocks, true);
}

// The thread clock reports every failure of the thread query as EINVAL.
TEST(WindowsRefusedCalls, RefusedThreadTimesIsAThreadClockFailure) {
  expect_refusals("GetThreadTimes", address_of(&times_of),
                  zarvo_test::thread_clocks, false);
}

// The timebase query, made before every tick read, reads the frequency and
// the counter, so either refusal is the steady clock's failure.
TEST(WindowsRefusedCalls, RefusedCounterIsASteadyClockFailure) {
  expect_refusals("QueryPerformanceFrequency", address_of(&counter_frequency),
                  zarvo_test::steady_clocks, true);
  expect_refusals("QueryPerformanceCounter", address_of(&counter),
                  zarvo_test::steady_clocks, true);
}

// The process real time is the counter: its refusal is every process
// clock's failure, never a real time made up without it.
TEST(WindowsRefusedCalls, RefusedCounterIsAFailureOfEveryProcessClock) {
  expect_refusals("QueryPerformanceFrequency", address_of(&counter_frequency),
                  zarvo_test::process_clocks, true);
  expect_refusals("QueryPerformanceCounter", address_of(&counter),
                  zarvo_test::process_clocks, true);
}

// The precise calendar time has no failure to report; one that writes
// nothing is a failure all the same, whatever errno held before.
TEST(WindowsRefusedCalls, UnwrittenCalendarTimeIsASystemClockFailure) {
  import_patch const patch("GetSystemTimePreciseAsFileTime",
                           address_of(&calendar_time));
  ASSERT_TRUE(patch.patched());
  errno = ENOENT;
  EXPECT_EQ(check_refused(system_clock, EINVAL), "");
}

// Readings made before the refusal are Windows'; the first one after it is
// a reported failure, never a count that went backwards.
TEST(WindowsRefusedCalls, SteadyClockDoesNotGoBackwardsSilently) {
  error_code ec;
  long long const before =
      orvel::steady_clock::now(ec).time_since_epoch().count();
  ASSERT_FALSE(ec.failed());
  ASSERT_GT(before, 0);
  current = {true, ERROR_ACCESS_DENIED};
  import_patch const patch("QueryPerformanceCounter", address_of(&counter));
  ASSERT_TRUE(patch.patched());
  long long const after =
      orvel::steady_clock::now(ec).time_since_epoch().count();
  EXPECT_TRUE(ec.failed());
  EXPECT_EQ(ec.value(), EACCES);
  EXPECT_EQ(after, 0);
}

// What the DLL throws is caught here as each of the classes whose type
// identities it exports, and clones and rethrows as itself.
TEST(WindowsRefusedCalls, AThrownFailureCrossesTheDllAsEachOfItsClasses) {
  current = {true, ERROR_ACCESS_DENIED};
  import_patch const patch("GetProcessTimes", address_of(&times_of));
  ASSERT_TRUE(patch.patched());
  auto const read = [] {
    (void)orvel::process_cpu_clock::now(zarvo::throws());
  };
  EXPECT_THROW(read(), system_error);
  EXPECT_THROW(read(), std::runtime_error);
  EXPECT_THROW(read(), zarvo::exception);
  try {
    read();
    ADD_FAILURE() << "did not throw";
  } catch (zarvo::exception_detail::clone_base const& e) {
    std::unique_ptr<zarvo::exception_detail::clone_base> const copy(e.clone());
    try {
      copy->rethrow();
    } catch (system_error const& again) {
      EXPECT_EQ(again.code().value(), EACCES);
      EXPECT_EQ(
          std::string(again.what())
              .rfind(zarvo_test::what_prefix<orvel::process_cpu_clock>(), 0),
          0u)
          << again.what();
    }
  }
}

#ifndef NDEBUG
// With assertions on, the no-argument form stops on the internal-error
// check rather than return a reading nobody made.
TEST(WindowsRefusedCallsDeathTest, NoArgumentFormsStopWithAssertionsOn) {
  current = {true, ERROR_ACCESS_DENIED};
  EXPECT_DEATH(
      {
        import_patch const patch("GetProcessTimes", address_of(&times_of));
        (void)zarvo_test::process_clocks[3].zero_without_ec();
      },
      "Internal Error");
  EXPECT_DEATH(
      {
        import_patch const patch("GetThreadTimes", address_of(&times_of));
        (void)thread_clock.zero_without_ec();
      },
      "Internal Error");
  EXPECT_DEATH(
      {
        import_patch const patch("QueryPerformanceFrequency",
                                 address_of(&counter_frequency));
        (void)steady_clock.zero_without_ec();
      },
      "Internal Error");
  EXPECT_DEATH(
      {
        import_patch const patch("GetSystemTimePreciseAsFileTime",
                                 address_of(&calendar_time));
        (void)system_clock.zero_without_ec();
      },
      "Internal Error");
}
#endif

// --- Answers a long-running machine gives

namespace {

using zarvo_test::windows::filetime_of;

std::uint64_t scripted_calendar = 0;
void WINAPI scripted_calendar_time(FILETIME* t) {
  *t = filetime_of(scripted_calendar);
}

// The real calendar moved by this many 100 ns units.
long long calendar_shift = 0;
void WINAPI shifted_calendar_time(FILETIME* t) {
  FILETIME real;
  GetSystemTimePreciseAsFileTime(&real);
  *t = filetime_of(zarvo_test::windows::units(real) +
                   static_cast<std::uint64_t>(calendar_shift));
}

// The real process times, with the creation time moved by calendar_shift.
BOOL WINAPI shifted_creation_times(HANDLE process, FILETIME* creation,
                                   FILETIME* exit, FILETIME* kernel,
                                   FILETIME* user) {
  if (!GetProcessTimes(process, creation, exit, kernel, user)) return FALSE;
  *creation = filetime_of(zarvo_test::windows::units(*creation) +
                          static_cast<std::uint64_t>(calendar_shift));
  return TRUE;
}

std::uint64_t scripted_user = 0;
std::uint64_t scripted_kernel = 0;
BOOL WINAPI scripted_process_times(HANDLE, FILETIME* creation, FILETIME* exit,
                                   FILETIME* kernel, FILETIME* user) {
  *creation = filetime_of(0);
  *exit = filetime_of(0);
  *kernel = filetime_of(scripted_kernel);
  *user = filetime_of(scripted_user);
  return TRUE;
}

long long scripted_count = 0;
long long scripted_frequency = 0;
BOOL WINAPI scripted_counter(LARGE_INTEGER* count) {
  count->QuadPart = scripted_count;
  return TRUE;
}
BOOL WINAPI scripted_counter_frequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = scripted_frequency;
  return TRUE;
}

constexpr std::uint64_t epoch_filetime = 116444736000000000u;
constexpr long long units_per_second = 10000000;
constexpr long long day = 86400;
constexpr long long year = 365 * day;

template <class TimePoint>
typename TimePoint::rep count(TimePoint t) {
  return t.time_since_epoch().count();
}

}  // namespace

// Every calendar time a reading's signed 64-bit nanoseconds hold reads as
// itself, in each form; beyond them (the calendar can be set to 1601 or to
// 30828) the reading fails with ERANGE, and never wraps.
TEST(WindowsFarAnswers, WallClockReadsEveryTimeItsNanosecondsHold) {
  struct {
    char const* what;
    long long sec;
    long long usec;
    bool readable;
  } const cases[] = {
      {"2038-01-19T03:14:07.999999Z", 2147483647, 999999, true},
      {"2038-01-19T03:14:08Z", 2147483648, 0, true},
      {"2106-02-07T06:28:16Z", 4294967296, 0, true},
      {"2200-01-01T00:00:00Z", 7258118400, 0, true},
      {"2262-04-11T23:47:16Z", 9223372036, 0, true},
      {"2262-04-11T23:47:17Z", 9223372037, 0, false},
      {"1901-12-13T20:45:52Z", -2147483648, 0, true},
      {"1901-12-13T20:45:51Z", -2147483649, 0, true},
      {"1601-01-01T00:00:00Z", -11644473600, 0, false},
  };
  import_patch const patch("GetSystemTimePreciseAsFileTime",
                           address_of(&scripted_calendar_time));
  ASSERT_TRUE(patch.patched());
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    scripted_calendar =
        static_cast<std::uint64_t>(static_cast<long long>(epoch_filetime) +
                                   c.sec * units_per_second + c.usec * 10);
    long long const expected = (c.sec * 1000000 + c.usec) * 1000;
    error_code ec(5, zarvo::system::system_category());
    orvel::system_clock::time_point const t = orvel::system_clock::now(ec);
    if (c.readable) {
      // now() would stop the program on a failure this reports.
      ASSERT_FALSE(ec.failed()) << ec.value();
      EXPECT_EQ(count(t), expected);
      EXPECT_EQ(orvel::system_clock::to_time_t(t), c.sec);
      EXPECT_EQ(count(orvel::system_clock::now()), expected);
      EXPECT_EQ(count(orvel::system_clock::now(zarvo::throws())), expected);
    } else {
      EXPECT_EQ(ec.value(), ERANGE);
      EXPECT_EQ(count(t), 0);
      try {
        (void)orvel::system_clock::now(zarvo::throws());
        ADD_FAILURE() << "did not throw";
      } catch (system_error const& e) {
        EXPECT_EQ(e.code().value(), ERANGE);
      }
    }
  }
}

// Years of CPU time, of one core or of many, read exactly: the tick counts
// are 64-bit, in Windows' own 100 ns units.
TEST(WindowsFarAnswers, ProcessCpuClocksHoldYearsOfCpuTime) {
  struct {
    char const* what;
    long long user_s;
    long long kernel_s;
  } const cases[] = {
      {"300 days of user time", 300 * day, 1},
      {"248 days and a second of kernel time", 0, 248 * day + 1},
      {"100 years of each", 100 * year, 100 * year},
  };
  import_patch const patch("GetProcessTimes",
                           address_of(&scripted_process_times));
  ASSERT_TRUE(patch.patched());
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    scripted_user = static_cast<std::uint64_t>(c.user_s * units_per_second + 3);
    scripted_kernel =
        static_cast<std::uint64_t>(c.kernel_s * units_per_second + 7);
    long long const user = c.user_s * 1000000000 + 300;
    long long const kernel = c.kernel_s * 1000000000 + 700;
    error_code ec;
    EXPECT_EQ(count(orvel::process_user_cpu_clock::now(ec)), user);
    EXPECT_FALSE(ec.failed());
    EXPECT_EQ(count(orvel::process_system_cpu_clock::now(ec)), kernel);
    EXPECT_FALSE(ec.failed());
    EXPECT_EQ(count(orvel::process_user_cpu_clock::now(zarvo::throws())), user);
    orvel::process_cpu_clock::times const t =
        count(orvel::process_cpu_clock::now(ec));
    EXPECT_FALSE(ec.failed());
    EXPECT_EQ(t.user, user);
    EXPECT_EQ(t.system, kernel);
    EXPECT_GT(t.real, 0);
  }
}

// A machine up for years: the real time is the counter, read exactly at any
// frequency it reports.
TEST(WindowsFarAnswers, ProcessRealClockHoldsYearsOfUptime) {
  struct {
    char const* what;
    long long hz;
    long long count;
    long long ns;
  } const cases[] = {
      {"300 days at 10 MHz", 10000000, 300 * day * 10000000 + 1,
       300 * day * 1000000000 + 100},
      {"100 years at 10 MHz", 10000000, 100 * year * 10000000,
       100 * year * 1000000000},
      {"300 days of the ACPI timer", 3579545, 300 * day * 3579545,
       300 * day * 1000000000},
      {"100 years of a 2.4 GHz counter", 2400000000, 100 * year * 2400000000,
       100 * year * 1000000000},
  };
  import_patch const frequency("QueryPerformanceFrequency",
                               address_of(&scripted_counter_frequency));
  import_patch const counter("QueryPerformanceCounter",
                             address_of(&scripted_counter));
  ASSERT_TRUE(frequency.patched());
  ASSERT_TRUE(counter.patched());
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    scripted_frequency = c.hz;
    scripted_count = c.count;
    error_code ec;
    EXPECT_EQ(count(orvel::process_real_cpu_clock::now(ec)), c.ns);
    EXPECT_FALSE(ec.failed());
    orvel::process_cpu_clock::times const t =
        count(orvel::process_cpu_clock::now(ec));
    EXPECT_FALSE(ec.failed());
    EXPECT_EQ(t.real, c.ns);
    EXPECT_GE(t.user + t.system, 0);
  }
}

// The calendar set a year back (to before the process began) or a year
// ahead, or a creation time that lies ahead of the calendar, changes no
// process reading and fails none: the real time is the counter, and the CPU
// times are Windows' own, each between the system's readings around it.
TEST(WindowsFarAnswers, ProcessClocksIgnoreTheCalendar) {
  namespace win = zarvo_test::windows;
  struct {
    char const* what;
    char const* function;
    void* replacement;
    long long shift;
  } const cases[] = {
      {"the calendar a year back", "GetSystemTimePreciseAsFileTime",
       address_of(&shifted_calendar_time), -year * units_per_second},
      {"the calendar a year ahead", "GetSystemTimePreciseAsFileTime",
       address_of(&shifted_calendar_time), year * units_per_second},
      {"the process created a year ahead", "GetProcessTimes",
       address_of(&shifted_creation_times), year * units_per_second},
  };
  win::burn_thread_cpu(20000000);
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    calendar_shift = c.shift;
    import_patch const patch(c.function, c.replacement);
    ASSERT_TRUE(patch.patched());
    if (c.replacement == address_of(&shifted_calendar_time)) {
      // The DLL does see the moved calendar.
      long long const wall = count(orvel::system_clock::now());
      EXPECT_GE(wall - win::calendar_ns(), c.shift * 100 - 1000000000);
      EXPECT_LE(wall - win::calendar_ns(), c.shift * 100 + 1000000000);
    }
    for (int i = 0; i < 100; ++i) {
      long long const real_before = win::counter_ns(win::counter());
      win::cpu_time const before = win::process_times();
      error_code ec;
      orvel::process_cpu_clock::times const t =
          count(orvel::process_cpu_clock::now(ec));
      long long const real = count(orvel::process_real_cpu_clock::now(ec));
      win::cpu_time const after = win::process_times();
      long long const real_after = win::counter_ns(win::counter());
      ASSERT_FALSE(ec.failed());
      ASSERT_GE(t.real, real_before / 100 * 100);
      ASSERT_LE(t.real, real);
      ASSERT_LE(real, real_after);
      ASSERT_GE(t.user, before.user);
      ASSERT_LE(t.user, after.user);
      ASSERT_GE(t.system, before.kernel);
      ASSERT_LE(t.system, after.kernel);
    }
  }
}
