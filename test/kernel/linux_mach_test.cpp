// Our Mach layer on the real Linux kernel: what it answers, and that it
// refuses, with a status and never a made-up record, what it cannot answer.
#include "platform/mach.hpp"
#include "support/thread_sanitizer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/times.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

long long monotonic_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long long clock_ns(clockid_t id) {
  timespec ts;
  clock_gettime(id, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long long thread_cpu_ns() { return clock_ns(CLOCK_THREAD_CPUTIME_ID); }

// A record with every word set, so that a word the layer wrote shows.
thread_basic_info_data_t poisoned_record() {
  thread_basic_info_data_t info;
  std::memset(&info, 0x5a, sizeof info);
  return info;
}

bool is_poisoned(thread_basic_info_data_t const& info) {
  thread_basic_info_data_t const poison = poisoned_record();
  return std::memcmp(&info, &poison, sizeof info) == 0;
}

}  // namespace

// The steady clock queries the timebase right before every tick read; the
// query reads the clock and the tick read hands that reading back, so the
// pair, like a tick read alone, lies between kernel readings around it.
TEST(MachLayer, TicksAreMonotonicNanoseconds) {
  struct {
    char const* what;
    bool query_first;
  } const forms[] = {{"a tick read after a query", true},
                     {"a tick read alone", false}};
  for (auto const& form : forms) {
    SCOPED_TRACE(form.what);
    for (int i = 0; i < 1000; ++i) {
      long long const before = monotonic_ns();
      if (form.query_first) {
        mach_timebase_info_data_t info = {0, 0};
        ASSERT_EQ(mach_timebase_info(&info), KERN_SUCCESS);
        ASSERT_EQ(info.numer, 1u);
        ASSERT_EQ(info.denom, 1u);
      }
      long long const ticks = static_cast<long long>(mach_absolute_time());
      long long const after = monotonic_ns();
      ASSERT_LE(before, ticks);
      ASSERT_LE(ticks, after);
    }
  }
}

// A query's reading serves one tick read only: the next one reads afresh.
TEST(MachLayer, AQueryServesOneTickRead) {
  mach_timebase_info_data_t info = {0, 0};
  ASSERT_EQ(mach_timebase_info(&info), KERN_SUCCESS);
  long long const served = static_cast<long long>(mach_absolute_time());
  long long const between = monotonic_ns();
  long long const fresh = static_cast<long long>(mach_absolute_time());
  EXPECT_LE(served, between);
  EXPECT_LE(between, fresh);
}

// times() with its Darwin meaning: the kernel's tick counts, bracketed by
// the kernel's own readings of the process times.
TEST(MachLayer, TimesAnswersFromTheKernel) {
  long const ticks_per_s = sysconf(_SC_CLK_TCK);
  ASSERT_GT(ticks_per_s, 0);
  tms record;
  clock_t const real = times(&record);
  long long const cpu_after = clock_ns(CLOCK_PROCESS_CPUTIME_ID);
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

TEST(MachLayer, TimebaseRefusesANullRecord) {
  EXPECT_NE(mach_timebase_info(nullptr), KERN_SUCCESS);
}

TEST(MachLayer, CallingThreadsTimesMatchTheKernel) {
  volatile double x = 1.0;
  while (thread_cpu_ns() < 20000000) x = x * 1.0000001 + 1e-9;

  mach_port_t const port = pthread_mach_thread_np(pthread_self());
  ASSERT_NE(port, MACH_PORT_NULL);
  rusage before;
  getrusage(RUSAGE_THREAD, &before);
  thread_basic_info_data_t info = poisoned_record();
  mach_msg_type_number_t count = THREAD_BASIC_INFO_COUNT;
  ASSERT_EQ(thread_info(port, THREAD_BASIC_INFO,
                        reinterpret_cast<thread_info_t>(&info), &count),
            KERN_SUCCESS);
  rusage after;
  getrusage(RUSAGE_THREAD, &after);
  EXPECT_EQ(count, 10u);

  auto micros = [](long long sec, long long usec) {
    return sec * 1000000 + usec;
  };
  long long const user =
      micros(info.user_time.seconds, info.user_time.microseconds);
  long long const system =
      micros(info.system_time.seconds, info.system_time.microseconds);
  EXPECT_LE(micros(before.ru_utime.tv_sec, before.ru_utime.tv_usec), user);
  EXPECT_LE(user, micros(after.ru_utime.tv_sec, after.ru_utime.tv_usec));
  EXPECT_LE(micros(before.ru_stime.tv_sec, before.ru_stime.tv_usec), system);
  EXPECT_LE(system, micros(after.ru_stime.tv_sec, after.ru_stime.tv_usec));
  EXPECT_GE(user + system, 19000);
  EXPECT_LT(info.user_time.microseconds, 1000000);
  EXPECT_LT(info.system_time.microseconds, 1000000);
}

TEST(MachLayer, RefusesWhatItCannotAnswer) {
  mach_port_t const own = pthread_mach_thread_np(pthread_self());
  mach_port_t other = 0;
  mach_port_t other_as_seen_by_itself = 0;
  std::thread t([&] {
    other_as_seen_by_itself = pthread_mach_thread_np(pthread_self());
  });
  other = pthread_mach_thread_np(t.native_handle());
  t.join();
  // Only the calling thread can be named.
  EXPECT_EQ(other, MACH_PORT_NULL);
  ASSERT_NE(other_as_seen_by_itself, MACH_PORT_NULL);
  ASSERT_NE(other_as_seen_by_itself, own);

  struct {
    char const* what;
    mach_port_t port;
    thread_flavor_t flavor;
    mach_msg_type_number_t count;
  } const cases[] = {
      {"another flavour", own, 4, THREAD_BASIC_INFO_COUNT},
      {"a count below the record", own, THREAD_BASIC_INFO, 9},
      {"a zero count", own, THREAD_BASIC_INFO, 0},
      {"no port", MACH_PORT_NULL, THREAD_BASIC_INFO, THREAD_BASIC_INFO_COUNT},
      {"another thread's port", other_as_seen_by_itself, THREAD_BASIC_INFO,
       THREAD_BASIC_INFO_COUNT},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    thread_basic_info_data_t info = poisoned_record();
    mach_msg_type_number_t count = c.count;
    EXPECT_NE(thread_info(c.port, c.flavor,
                          reinterpret_cast<thread_info_t>(&info), &count),
              KERN_SUCCESS);
    EXPECT_TRUE(is_poisoned(info)) << "a refused query wrote the record";
  }
}

namespace {

// thread_info's status for port, asked by the calling thread; a refused
// query must leave the record as it was.
kern_return_t query(mach_port_t port, bool* wrote_record = nullptr) {
  thread_basic_info_data_t info = poisoned_record();
  mach_msg_type_number_t count = THREAD_BASIC_INFO_COUNT;
  kern_return_t const status = thread_info(
      port, THREAD_BASIC_INFO, reinterpret_cast<thread_info_t>(&info), &count);
  if (wrote_record != nullptr) *wrote_record = !is_poisoned(info);
  return status;
}

// The calling thread's kernel id, as a port number.
mach_port_t own_kernel_id() {
  return static_cast<mach_port_t>(syscall(SYS_gettid));
}

}  // namespace

// The port is kept per thread: the same number on every call, answered by
// thread_info only for the thread it was handed to. A thread that has not
// asked for its port has none, so even its own kernel id is refused until
// it asks.
TEST(MachLayer, APortIsTheCallingThreadsOwnAndOnlyOnceHandedOut) {
  mach_port_t first = MACH_PORT_NULL;
  mach_port_t second = MACH_PORT_NULL;
  kern_return_t before_asking = KERN_SUCCESS;
  bool wrote_before_asking = true;
  kern_return_t after_asking = KERN_FAILURE;
  kern_return_t others_port = KERN_SUCCESS;
  mach_port_t const main_port = pthread_mach_thread_np(pthread_self());
  std::thread t([&] {
    before_asking = query(own_kernel_id(), &wrote_before_asking);
    first = pthread_mach_thread_np(pthread_self());
    second = pthread_mach_thread_np(pthread_self());
    after_asking = query(first);
    others_port = query(main_port);
  });
  t.join();
  EXPECT_NE(before_asking, KERN_SUCCESS);
  EXPECT_FALSE(wrote_before_asking);
  ASSERT_NE(first, MACH_PORT_NULL);
  EXPECT_EQ(first, second);
  EXPECT_EQ(after_asking, KERN_SUCCESS);
  EXPECT_NE(others_port, KERN_SUCCESS);
  EXPECT_EQ(query(main_port), KERN_SUCCESS);
}

// After fork() the child's threads, the forking one and a new one, each get
// a port that thread_info answers for them and refuses for the other; the
// forking thread either took its port before the fork or takes it after.
// Each case forks from a thread of its own, so that its slot is in the
// state the case names.
TEST(MachLayer, PortsAfterForkNameTheChildsThreads) {
  if (!zarvo_test::threads_after_fork) {
    GTEST_SKIP() << "the thread sanitizer starts no thread after this fork";
  }
  for (bool const taken_before_fork : {true, false}) {
    SCOPED_TRACE(taken_before_fork ? "port taken before the fork"
                                   : "no port before the fork");
    int status = -1;
    std::thread forker([&] {
      if (taken_before_fork &&
          pthread_mach_thread_np(pthread_self()) == MACH_PORT_NULL) {
        return;
      }
      pid_t const pid = fork();
      if (pid == 0) {
        int failures = 0;
        mach_port_t const own = pthread_mach_thread_np(pthread_self());
        if (own == MACH_PORT_NULL) failures |= 1;
        if (query(own) != KERN_SUCCESS) failures |= 2;
        mach_port_t theirs = MACH_PORT_NULL;
        kern_return_t they_asked_for_mine = KERN_SUCCESS;
        kern_return_t they_asked_for_theirs = KERN_FAILURE;
        std::thread([&] {
          theirs = pthread_mach_thread_np(pthread_self());
          they_asked_for_theirs = query(theirs);
          they_asked_for_mine = query(own);
        }).join();
        if (theirs == MACH_PORT_NULL || theirs == own) failures |= 4;
        if (they_asked_for_theirs != KERN_SUCCESS) failures |= 8;
        if (they_asked_for_mine == KERN_SUCCESS) failures |= 16;
        if (query(theirs) == KERN_SUCCESS) failures |= 32;
        _exit(failures);
      }
      if (pid > 0) waitpid(pid, &status, 0);
    });
    forker.join();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: no port, 2: own port refused, 4: no distinct port for the new "
           "thread, 8: its own refused, 16: it was answered for ours, 32: we "
           "were answered for its";
  }
}
