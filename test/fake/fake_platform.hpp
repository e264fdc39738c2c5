// A controllable stand-in for everything the clocks ask the platform.
//
// The test executables link it in place of the real Mach layer and its
// times() (on Darwin, the system's), and it replaces the C library's
// gettimeofday, sysconf and strerror for the whole process (on Windows the
// layer's gettimeofday and sysconf). Each call passes through to the real one
// (or, for the Mach calls, answers a neutral default) until a test scripts it;
// every call is counted. reset() puts everything back; each test file's fixture
// calls it before and after every test.
#ifndef ZARVO_TEST_FAKE_FAKE_PLATFORM_HPP
#define ZARVO_TEST_FAKE_FAKE_PLATFORM_HPP

#include <cstdint>
#include <initializer_list>

#include <sys/times.h>

namespace zarvo_test {
namespace fake {

// Calls by the name of the platform function; a table row names only the
// calls it expects, {} is none at all:
//   fake::call_counts expected{};
//   expected.times = 1;
struct call_counts {
  int gettimeofday = 0;
  int times = 0;
  int sysconf_clk_tck = 0;
  int strerror = 0;
  int mach_absolute_time = 0;
  int mach_timebase_info = 0;
  int pthread_mach_thread_np = 0;
  int thread_info = 0;
};

// The calls made since the last reset().
call_counts calls();

// Back to pass-through and defaults, counters to zero.
void reset();

// Resets on construction and again on destruction, for code that scripts
// the fake outside a test fixture.
struct scoped_reset {
  scoped_reset() { reset(); }
  ~scoped_reset() { reset(); }
  scoped_reset(scoped_reset const&) = delete;
  scoped_reset& operator=(scoped_reset const&) = delete;
};

// gettimeofday fills exactly these fields.
void set_time_of_day(long long sec, long long usec);
// gettimeofday fails: returns -1 and sets errno to err, writing nothing.
void fail_time_of_day(int err);
// gettimeofday returns 0 having written nothing, as a refused system call
// does, and leaves errno at errno_left (what an earlier call left there).
void time_of_day_unwritten(int errno_left);

// mach_absolute_time returns ticks; mach_timebase_info reports numer/denom
// (default 1/1, ticks default 0).
void set_ticks(std::uint64_t ticks);
void set_timebase(std::uint32_t numer, std::uint32_t denom);
// The statuses of the next timebase queries, in order; queries beyond the
// list succeed. {0, 5}: the first succeeds, the second fails with 5.
void set_timebase_statuses(std::initializer_list<int> statuses);

// thread_info reports this record (default all zero) or fails with status.
void set_thread_times(int user_sec, int user_usec, int system_sec,
                      int system_usec);
void fail_thread_info(int status);
// What thread_info was last asked: flavour and count on entry; whether the
// port was the one pthread_mach_thread_np gave for the calling thread.
struct thread_info_request {
  unsigned flavor;
  unsigned count;
  bool port_of_calling_thread;
};
thread_info_request last_thread_info_request();

// times returns real and fills the record, or fails: returns -1 and sets
// errno to err.
void set_times(long real, long utime, long stime, long cutime, long cstime);
void fail_times(int err);

// sysconf(_SC_CLK_TCK) returns rate; with err != 0 it also sets errno to err.
void set_clock_tick_rate(long rate, int err = 0);

// strerror returns a null pointer for every value.
void strerror_returns_null();

}  // namespace fake
}  // namespace zarvo_test

#endif  // ZARVO_TEST_FAKE_FAKE_PLATFORM_HPP
