// Every clock that can fail, with the ways the fake platform makes it fail
// and what each failure must look like: one table for the failure contract
// suite (failure_contract_test.cpp), the allocation-failure proof and the
// failure benchmark.
#ifndef ZARVO_TEST_SUPPORT_FAILING_CLOCKS_HPP
#define ZARVO_TEST_SUPPORT_FAILING_CLOCKS_HPP

#include <zarvo/orvel.hpp>
#include <zarvo/system/error_code.hpp>

#include "fake/fake_platform.hpp"
#include "support/clocks.hpp"

#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <initializer_list>

namespace zarvo_test {

// A reading as three counts: a single clock's count and two zeros, or the
// combined clock's real, user and system counts.
using reading = std::array<long long, 3>;

template <class TimePoint>
reading as_reading(TimePoint t) {
  return reading{{t.time_since_epoch().count(), 0, 0}};
}

inline reading as_reading(zarvo::orvel::process_cpu_clock::time_point t) {
  zarvo::orvel::process_cpu_clock::times const c = t.time_since_epoch().count();
  return reading{{c.real, c.user, c.system}};
}

template <class Clock>
reading read_now() {
  return as_reading(Clock::now());
}

template <class Clock>
reading read_now_ec(zarvo::system::error_code& ec) {
  return as_reading(Clock::now(ec));
}

// One way to make a clock's query fail, after a fake::reset().
struct failure_trigger {
  char const* name;
  void (*arm)();
  int value;  // what the failure reports
  // Every platform call one failing reading makes, in any form (strerror
  // aside, which only what() asks); a failure must not go on to read.
  fake::call_counts calls;
  // The function whose internal-error check stops now(), as a pattern;
  // null: the clock's own now().
  char const* check_function;
};

// A successful reading after a fake::reset(), and its value.
struct success {
  char const* name;
  void (*arm)();
  reading expected;
};

struct failing_clock {
  char const* name;        // the class, as the assertion report names it
  char const* text;        // the text of its failures
  char const* check_file;  // where its internal-error check is, as a pattern
  reading (*now)();
  reading (*now_ec)(zarvo::system::error_code&);
  failure_trigger const* triggers;
  std::size_t trigger_count;
  success const* successes;
  std::size_t success_count;
};

// The calls a failing reading makes, each by its name; every other count
// is 0.
struct call_count {
  int fake::call_counts::*call;
  int count;
};

constexpr fake::call_counts calls_of(std::initializer_list<call_count> made) {
  fake::call_counts c;
  for (call_count const& m : made) c.*(m.call) = m.count;
  return c;
}

using counts = fake::call_counts;
inline constexpr counts gettimeofday_only =
    calls_of({{&counts::gettimeofday, 1}});
inline constexpr counts one_timebase_query =
    calls_of({{&counts::mach_timebase_info, 1}});
inline constexpr counts two_timebase_queries =
    calls_of({{&counts::mach_timebase_info, 2}});
inline constexpr counts port_and_thread_info =
    calls_of({{&counts::pthread_mach_thread_np, 1}, {&counts::thread_info, 1}});
inline constexpr counts times_only = calls_of({{&counts::times, 1}});
inline constexpr counts times_and_tick_rate =
    calls_of({{&counts::times, 1}, {&counts::sysconf_clk_tck, 1}});

// A tick count, a thread record and a times() reading that would show
// through if a failed clock converted them anyway.
inline void visible_ticks() { fake::set_ticks(3000000); }
inline void visible_thread_record() { fake::set_thread_times(7, 7, 7, 7); }
inline void visible_times() {
  fake::set_clock_tick_rate(100);
  fake::set_times(12345, 7, 2, 3, 1);
}

// The system clock: gettimeofday failing, reported as its errno (EINVAL
// for none); or returning "success" having written nothing, as a refused
// system call does, reported as EINVAL whatever an earlier call left in
// errno.
template <int Errno>
void fail_time_of_day() {
  fake::fail_time_of_day(Errno);
}

template <int ErrnoLeft>
void time_of_day_unwritten() {
  fake::time_of_day_unwritten(ErrnoLeft);
}

inline constexpr failure_trigger wall_triggers[] = {
    {"gettimeofday fails with EPERM", &fail_time_of_day<EPERM>, EPERM,
     gettimeofday_only, nullptr},
    {"gettimeofday fails with EFAULT", &fail_time_of_day<EFAULT>, EFAULT,
     gettimeofday_only, nullptr},
    {"gettimeofday fails with errno 0", &fail_time_of_day<0>, EINVAL,
     gettimeofday_only, nullptr},
    {"unwritten, errno 0", &time_of_day_unwritten<0>, EINVAL, gettimeofday_only,
     nullptr},
    {"unwritten, errno ENOENT left", &time_of_day_unwritten<ENOENT>, EINVAL,
     gettimeofday_only, nullptr},
};

template <long long Sec, long long Usec>
void time_of_day() {
  fake::set_time_of_day(Sec, Usec);
}

// The edges of what a kernel writes (no microseconds, the most), and a
// negative count of microseconds, which only the value the clock marks the
// field with may turn into a failure.
inline constexpr success wall_successes[] = {
    {"1 s 2 us", &time_of_day<1, 2>, {{1000002000LL, 0, 0}}},
    {"0 s 0 us", &time_of_day<0, 0>, {{0, 0, 0}}},
    {"-1 s 999999 us", &time_of_day<-1, 999999>, {{-1000, 0, 0}}},
    {"0 s -1 us", &time_of_day<0, -1>, {{-1000, 0, 0}}},
};

// The steady clock: a failed timebase query, the first (which picks the
// reading) or the second (the factor of the full reading). The status
// reaches the caller unchanged.
template <unsigned Numer, unsigned Denom, bool Second, int Status>
void fail_timebase() {
  visible_ticks();
  fake::set_timebase(Numer, Denom);
  if (Second) {
    fake::set_timebase_statuses({0, Status});
  } else {
    fake::set_timebase_statuses({Status});
  }
}

inline constexpr failure_trigger steady_triggers[] = {
    {"first query, 1/1, status 5", &fail_timebase<1, 1, false, 5>, 5,
     one_timebase_query, nullptr},
    {"first query, 125/3, status 5", &fail_timebase<125, 3, false, 5>, 5,
     one_timebase_query, nullptr},
    {"second query, 125/3, status 5", &fail_timebase<125, 3, true, 5>, 5,
     two_timebase_queries, "steady_full"},
    {"second query, 125/3, status 6", &fail_timebase<125, 3, true, 6>, 6,
     two_timebase_queries, "steady_full"},
    {"second query, 1/3, status 4", &fail_timebase<1, 3, true, 4>, 4,
     two_timebase_queries, "steady_full"},
};

template <unsigned Numer, unsigned Denom>
void steady_ticks_3() {
  fake::set_timebase(Numer, Denom);
  fake::set_ticks(3);
}

// 195 ticks at 125/3: the factor lies just below 125/3, so 8124.
inline void steady_ticks_195_at_125_3() {
  fake::set_timebase(125, 3);
  fake::set_ticks(195);
}

inline constexpr success steady_successes[] = {
    {"3 ticks at 1/1", &steady_ticks_3<1, 1>, {{3, 0, 0}}},
    {"3 ticks at 125/3", &steady_ticks_3<125, 3>, {{125, 0, 0}}},
    {"195 ticks at 125/3", &steady_ticks_195_at_125_3, {{8124, 0, 0}}},
};

// The thread clock: whatever the kernel's status, the failure is EINVAL.
template <int Status>
void fail_thread_info() {
  visible_thread_record();
  fake::fail_thread_info(Status);
}

inline constexpr failure_trigger thread_triggers[] = {
    {"status 5", &fail_thread_info<5>, EINVAL, port_and_thread_info, nullptr},
    {"status 4", &fail_thread_info<4>, EINVAL, port_and_thread_info, nullptr},
    {"status -1", &fail_thread_info<-1>, EINVAL, port_and_thread_info, nullptr},
};

inline void thread_times_1s_1us() { fake::set_thread_times(1, 0, 0, 1); }
inline void thread_times_all_7() { fake::set_thread_times(7, 7, 7, 7); }

inline constexpr success thread_successes[] = {
    {"1 s user, 1 us system", &thread_times_1s_1us, {{1000001000LL, 0, 0}}},
    {"7 s 7 us each", &thread_times_all_7, {{14000014000LL, 0, 0}}},
};

// The process clocks: times() failing, reported as its errno without
// asking the tick rate; or a tick rate that yields no factor, reported as
// errno as the rate query left it, or EINVAL when that is 0, so that it
// never reads as success.
template <int Errno>
void fail_times() {
  visible_times();
  fake::fail_times(Errno);
}

template <long Rate, int ErrnoLeft>
void unavailable_rate() {
  visible_times();
  fake::set_clock_tick_rate(Rate, ErrnoLeft);
  // Cleared last: the fake sets errno only for a non-zero ErrnoLeft.
  errno = 0;
}

inline constexpr failure_trigger process_triggers[] = {
    {"times fails with EFAULT", &fail_times<EFAULT>, EFAULT, times_only,
     nullptr},
    {"times fails with EINTR", &fail_times<EINTR>, EINTR, times_only, nullptr},
    {"rate 0, errno EOVERFLOW", &unavailable_rate<0, EOVERFLOW>, EOVERFLOW,
     times_and_tick_rate, nullptr},
    {"rate -1, errno ENOSYS", &unavailable_rate<-1, ENOSYS>, ENOSYS,
     times_and_tick_rate, nullptr},
    {"rate 0, errno 0", &unavailable_rate<0, 0>, EINVAL, times_and_tick_rate,
     nullptr},
    {"rate -1, errno 0", &unavailable_rate<-1, 0>, EINVAL, times_and_tick_rate,
     nullptr},
    {"rate LONG_MIN, errno 0", &unavailable_rate<LONG_MIN, 0>, EINVAL,
     times_and_tick_rate, nullptr},
#ifdef NDEBUG
    // Without the check, a rate above a billion gives a factor of 0, which
    // is no factor either. With it, the factor computation stops the
    // program (process_cpu_clocks_test.cpp).
    {"rate 1000000001, errno ERANGE", &unavailable_rate<1000000001, ERANGE>,
     ERANGE, times_and_tick_rate, nullptr},
    {"rate 1000000001, errno 0", &unavailable_rate<1000000001, 0>, EINVAL,
     times_and_tick_rate, nullptr},
    {"rate LONG_MAX, errno 0", &unavailable_rate<LONG_MAX, 0>, EINVAL,
     times_and_tick_rate, nullptr},
#endif
};

// 500 real, 40 + 5 user and 10 + 0 system ticks at 100 a second.
inline void process_times_at_100() {
  fake::set_clock_tick_rate(100);
  fake::set_times(500, 40, 10, 5, 0);
}

inline constexpr long long real_ns = 5000000000LL;
inline constexpr long long user_ns = 450000000LL;
inline constexpr long long system_ns = 100000000LL;

inline constexpr success real_successes[] = {
    {"500 ticks at 100/s", &process_times_at_100, {{real_ns, 0, 0}}}};
inline constexpr success user_successes[] = {
    {"45 ticks at 100/s", &process_times_at_100, {{user_ns, 0, 0}}}};
inline constexpr success system_successes[] = {
    {"10 ticks at 100/s", &process_times_at_100, {{system_ns, 0, 0}}}};
inline constexpr success combined_successes[] = {
    {"500, 45 and 10 ticks at 100/s",
     &process_times_at_100,
     {{real_ns, user_ns, system_ns}}}};

// A clock's row: its name and text from the list of the clocks.
template <class Clock, std::size_t Triggers, std::size_t Successes>
constexpr failing_clock failing(char const* check_file,
                                failure_trigger const (&triggers)[Triggers],
                                success const (&successes)[Successes]) {
  return failing_clock{clock_traits<Clock>::name,
                       clock_traits<Clock>::text,
                       check_file,
                       &read_now<Clock>,
                       &read_now_ec<Clock>,
                       triggers,
                       Triggers,
                       successes,
                       Successes};
}

// The system and steady clocks share a file.
inline constexpr char const steady_file[] = "detail/inlined/mac/orvel\\.hpp";
inline constexpr char const thread_file[] =
    "detail/inlined/mac/thread_clock\\.hpp";
inline constexpr char const process_file[] =
    "detail/inlined/mac/process_cpu_clocks\\.hpp";

inline constexpr failing_clock failing_clocks[] = {
    failing<zarvo::orvel::steady_clock>(steady_file, steady_triggers,
                                        steady_successes),
    failing<zarvo::orvel::thread_clock>(thread_file, thread_triggers,
                                        thread_successes),
    failing<zarvo::orvel::process_real_cpu_clock>(
        process_file, process_triggers, real_successes),
    failing<zarvo::orvel::process_user_cpu_clock>(
        process_file, process_triggers, user_successes),
    failing<zarvo::orvel::process_system_cpu_clock>(
        process_file, process_triggers, system_successes),
    failing<zarvo::orvel::process_cpu_clock>(process_file, process_triggers,
                                             combined_successes),
    failing<zarvo::orvel::system_clock>(steady_file, wall_triggers,
                                        wall_successes),
};
static_assert(sizeof failing_clocks / sizeof failing_clocks[0] ==
                  every_clock::size,
              "every clock of the list has its ways of failing here");

// The fake back to its defaults, then scripted to fail this way.
inline void arm(failure_trigger const& t) {
  fake::reset();
  t.arm();
}

// The fake back to its defaults, then scripted to succeed this way.
inline void arm(success const& s) {
  fake::reset();
  s.arm();
}

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_FAILING_CLOCKS_HPP
