// Our Mach layer on the real Linux kernel, beyond the contract every layer
// meets (mach_layer_contract_test.cpp, over linux_mach_reference.cpp): the
// timebase of its nanosecond ticks, times() and the thread record from the
// kernel's clocks, and ports across fork().
#include "platform/c_library.hpp"
#include "platform/mach.hpp"
#include "support/kernel_reference.hpp"
#include "support/mach_layer_reference.hpp"
#include "support/thread_record.hpp"
#include "support/thread_sanitizer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <sys/times.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// The layer's calls reach this clock_gettime before the C library's. It
// passes every call through, except, while a test scripts them, those for
// the CPU clocks of threads (the caller's, and any thread's, whose ids are
// negative), which it answers with the scripted seconds and 5 us: CPU times
// no test can wait for. While a test asks for it, the calls for one kind of
// clock fail as an interposer or a broken filter can make them fail: -1,
// with errno left 0.
namespace {
std::atomic<bool> thread_cpu_scripted{false};
std::atomic<long long> thread_cpu_seconds{0};

enum class refused_clock { none, monotonic, thread_cpu };
std::atomic<refused_clock> refused_without_errno{refused_clock::none};
}  // namespace

extern "C" int clock_gettime(clockid_t id,
                             struct timespec* ts) ZARVO_C_LIBRARY_NOEXCEPT {
  bool const thread_cpu = id == CLOCK_THREAD_CPUTIME_ID || id < 0;
  refused_clock const refused = refused_without_errno.load();
  if ((refused == refused_clock::monotonic && id == CLOCK_MONOTONIC) ||
      (refused == refused_clock::thread_cpu && thread_cpu)) {
    errno = 0;
    return -1;
  }
  if (thread_cpu_scripted.load() && thread_cpu) {
    ts->tv_sec = static_cast<time_t>(thread_cpu_seconds.load());
    ts->tv_nsec = 5000;
    return 0;
  }
  using fn = int (*)(clockid_t, struct timespec*);
  static fn const real =
      reinterpret_cast<fn>(dlsym(RTLD_NEXT, "clock_gettime"));
  return real(id, ts);
}

namespace {

long long process_cpu_ns() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

using zarvo_test::is_poisoned;
using zarvo_test::poisoned_record;
using zarvo_test::query;
using zarvo_test::kernel::thread_cpu_ns;
using zarvo_test::mach_layer::own_thread_id;

}  // namespace

// The timebase of ticks that are nanoseconds already.
TEST(MachLayer, TimebaseIsOneToOne) {
  mach_timebase_info_data_t info = {0, 0};
  ASSERT_EQ(mach_timebase_info(&info), KERN_SUCCESS);
  EXPECT_EQ(info.numer, 1u);
  EXPECT_EQ(info.denom, 1u);
}

// times() with its Darwin meaning: the kernel's tick counts, bracketed by
// the kernel's own readings of the process times.
TEST(MachLayer, TimesAnswersFromTheKernel) {
  long const ticks_per_s = sysconf(_SC_CLK_TCK);
  ASSERT_GT(ticks_per_s, 0);
  tms record;
  clock_t const real = zarvo::detail::times(&record);
  long long const cpu_after = process_cpu_ns();
  ASSERT_NE(real, static_cast<clock_t>(-1));
  EXPECT_GT(real, 0);
  EXPECT_GE(record.tms_utime, 0);
  EXPECT_GE(record.tms_stime, 0);
  EXPECT_GE(record.tms_cutime, 0);
  EXPECT_GE(record.tms_cstime, 0);
  // Ticks truncate, so the sum lies at or below the kernel's CPU time (one
  // tick of slack for each of the two counts rounding differently).
  long long const tick_ns = 1000000000LL / ticks_per_s;
  long long const own =
      static_cast<long long>(record.tms_utime + record.tms_stime) * tick_ns;
  EXPECT_LE(own, cpu_after + 2 * tick_ns);
}

// The reading is the kernel's precise thread clock, truncated to the
// record's microseconds and carried as user time (the kernel keeps no
// precise split). The brackets are that clock too; the one before the
// reading makes the kernel account the slice the thread is running in, so
// against a source that lags behind that slice this check would still
// pass: the reading-alone tests of the thread clock are the ones that catch
// a lag.
TEST(MachLayer, CallingThreadsTimeIsTheKernelsThreadClock) {
  volatile double x = 1.0;
  while (thread_cpu_ns() < 20000000) x = x * 1.0000001 + 1e-9;

  mach_port_t const port = pthread_mach_thread_np(pthread_self());
  ASSERT_NE(port, MACH_PORT_NULL);
  long long const before = thread_cpu_ns();
  thread_basic_info_data_t info = poisoned_record();
  mach_msg_type_number_t count = THREAD_BASIC_INFO_COUNT;
  ASSERT_EQ(thread_info(port, THREAD_BASIC_INFO,
                        reinterpret_cast<thread_info_t>(&info), &count),
            KERN_SUCCESS);
  long long const after = thread_cpu_ns();
  EXPECT_EQ(count, 10u);

  long long const user =
      info.user_time.seconds * 1000000LL + info.user_time.microseconds;
  EXPECT_LE(before / 1000, user);
  EXPECT_LE(user, after / 1000);
  EXPECT_GE(user, 19000);
  EXPECT_LT(info.user_time.microseconds, 1000000);
  EXPECT_EQ(info.system_time.seconds, 0);
  EXPECT_EQ(info.system_time.microseconds, 0);
}

// The record's 32-bit seconds hold 68 years of CPU time; a thread past them
// is refused, with the record unwritten, never narrowed into a reading (2^32
// s would read as 0, 2^31 s as negative), whichever port names it.
TEST(MachLayer, RefusesACpuTimeItsRecordCannotHold) {
  struct {
    char const* what;
    long long seconds;
    bool readable;
  } const cases[] = {
      {"2^31 - 1 s", 2147483647, true},
      {"2^31 s", 2147483648, false},
      {"2^32 s", 4294967296, false},
      {"2^63 - 1 s", 9223372036854775807, false},
      {"2^63 s, as the signed seconds hold it", -9223372036854775807 - 1,
       false},
  };
  mach_port_t const own = pthread_mach_thread_np(pthread_self());
  ASSERT_NE(own, MACH_PORT_NULL);
  std::atomic<bool> done{false};
  mach_port_t other = MACH_PORT_NULL;
  std::atomic<bool> named{false};
  std::thread t([&] {
    other = pthread_mach_thread_np(pthread_self());
    named = true;
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!named) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  for (auto const& c : cases) {
    for (mach_port_t const port : {own, other}) {
      SCOPED_TRACE(testing::Message()
                   << c.what << (port == own ? ", own port" : ", another's"));
      thread_cpu_seconds = c.seconds;
      thread_cpu_scripted = true;
      thread_basic_info_data_t info = poisoned_record();
      mach_msg_type_number_t count = THREAD_BASIC_INFO_COUNT;
      kern_return_t const status =
          thread_info(port, THREAD_BASIC_INFO,
                      reinterpret_cast<thread_info_t>(&info), &count);
      thread_cpu_scripted = false;
      if (c.readable) {
        ASSERT_EQ(status, KERN_SUCCESS);
        EXPECT_EQ(info.user_time.seconds, c.seconds);
        EXPECT_EQ(info.user_time.microseconds, 5);
      } else {
        EXPECT_NE(status, KERN_SUCCESS);
        EXPECT_TRUE(is_poisoned(info)) << "a refused query wrote the record";
      }
    }
  }
  done = true;
  t.join();
}

// A refused clock_gettime that returns -1 and leaves errno 0 is a failure
// all the same: the timebase query, where the steady clock's refusals are
// told, answers EINVAL, never KERN_SUCCESS over a clock nobody read, and the
// thread query refuses with the record unwritten.
TEST(MachLayer, ARefusalThatSetsNoErrnoIsStillAFailure) {
  {
    SCOPED_TRACE("the monotonic clock, under the timebase query");
    mach_timebase_info_data_t info = {7, 7};
    refused_without_errno = refused_clock::monotonic;
    kern_return_t const status = mach_timebase_info(&info);
    refused_without_errno = refused_clock::none;
    EXPECT_EQ(status, EINVAL);
    EXPECT_EQ(info.numer, 7u);
    EXPECT_EQ(info.denom, 7u);
  }
  {
    SCOPED_TRACE("the thread's CPU clock, under the thread query");
    mach_port_t const own = pthread_mach_thread_np(pthread_self());
    ASSERT_NE(own, MACH_PORT_NULL);
    bool wrote = true;
    refused_without_errno = refused_clock::thread_cpu;
    kern_return_t const status = query(own, &wrote);
    refused_without_errno = refused_clock::none;
    EXPECT_EQ(status, KERN_FAILURE);
    EXPECT_FALSE(wrote) << "a refused query wrote the record";
  }
}

// After fork() the child's threads, the forking one and a new one, each get
// their own kernel id as port, which thread_info answers from both of them;
// the port the forking thread had in the parent names a thread of another
// process in the child, and is refused there. Each case forks from a thread
// of its own, so that its port is taken before the fork or not, as the case
// says.
TEST(MachLayer, PortsAfterForkNameTheChildsThreads) {
  if (!zarvo_test::threads_after_fork) {
    GTEST_SKIP() << "the thread sanitizer starts no thread after this fork";
  }
  for (bool const taken_before_fork : {true, false}) {
    SCOPED_TRACE(taken_before_fork ? "port taken before the fork"
                                   : "no port before the fork");
    int status = -1;
    std::thread forker([&] {
      mach_port_t const parents = taken_before_fork
                                      ? pthread_mach_thread_np(pthread_self())
                                      : own_thread_id();
      pid_t const pid = fork();
      if (pid == 0) {
        int failures = 0;
        mach_port_t const own = pthread_mach_thread_np(pthread_self());
        if (own == MACH_PORT_NULL || own != own_thread_id()) failures |= 1;
        if (query(own) != KERN_SUCCESS) failures |= 2;
        mach_port_t theirs = MACH_PORT_NULL;
        kern_return_t they_asked_for_mine = KERN_FAILURE;
        kern_return_t they_asked_for_theirs = KERN_FAILURE;
        std::thread([&] {
          theirs = pthread_mach_thread_np(pthread_self());
          they_asked_for_theirs = query(theirs);
          they_asked_for_mine = query(own);
        }).join();
        if (theirs == MACH_PORT_NULL || theirs == own) failures |= 4;
        if (they_asked_for_theirs != KERN_SUCCESS) failures |= 8;
        if (they_asked_for_mine != KERN_SUCCESS) failures |= 16;
        bool wrote = true;
        if (query(parents, &wrote) == KERN_SUCCESS || wrote) failures |= 32;
        _exit(failures);
      }
      if (pid > 0) waitpid(pid, &status, 0);
    });
    forker.join();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: no port of its own id, 2: own port refused, 4: no distinct "
           "port for the new thread, 8: its own refused, 16: ours refused to "
           "it, 32: the parent's thread answered in the child";
  }
}
