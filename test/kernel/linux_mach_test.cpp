// Our Mach layer on the real Linux kernel: what it answers, and that it
// refuses, with a status and never a made-up record, what it cannot answer.
#include "platform/mach.hpp"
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
// no test can wait for.
namespace {
std::atomic<bool> thread_cpu_scripted{false};
std::atomic<long long> thread_cpu_seconds{0};
}  // namespace

extern "C" int clock_gettime(clockid_t id, struct timespec* ts) noexcept {
  if (thread_cpu_scripted.load() && (id == CLOCK_THREAD_CPUTIME_ID || id < 0)) {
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

namespace {

// thread_info's status for port, asked by the calling thread; a refused
// query must leave the record as it was. The reading, in microseconds, goes
// to *micros when asked for.
kern_return_t query(mach_port_t port, bool* wrote_record = nullptr,
                    long long* micros = nullptr) {
  thread_basic_info_data_t info = poisoned_record();
  mach_msg_type_number_t count = THREAD_BASIC_INFO_COUNT;
  kern_return_t const status = thread_info(
      port, THREAD_BASIC_INFO, reinterpret_cast<thread_info_t>(&info), &count);
  if (wrote_record != nullptr) *wrote_record = !is_poisoned(info);
  if (micros != nullptr && status == KERN_SUCCESS) {
    *micros = (info.user_time.seconds + info.system_time.seconds) * 1000000LL +
              info.user_time.microseconds + info.system_time.microseconds;
  }
  return status;
}

// The calling thread's kernel id, as a port number.
mach_port_t own_kernel_id() {
  return static_cast<mach_port_t>(syscall(SYS_gettid));
}

// thread t's CPU time by the kernel's clock for it, in microseconds.
long long cpu_micros_of(pthread_t t) {
  clockid_t id;
  if (pthread_getcpuclockid(t, &id) != 0) return -1;
  return clock_ns(id) / 1000;
}

}  // namespace

TEST(MachLayer, RefusesWhatItCannotAnswer) {
  mach_port_t const own = pthread_mach_thread_np(pthread_self());
  ASSERT_NE(own, MACH_PORT_NULL);

  // A thread that has exited: its id names no thread any more. The join
  // returns when the thread has cleared its id, a moment before the kernel
  // lets go of it, and until then the kernel still answers for it (with its
  // real time, no garbage); so the case waits until the kernel says the id
  // names no thread of the process.
  mach_port_t exited = MACH_PORT_NULL;
  std::thread([&] { exited = pthread_mach_thread_np(pthread_self()); }).join();
  ASSERT_NE(exited, MACH_PORT_NULL);
  bool gone = false;
  for (int i = 0; i < 5000 && !gone; ++i) {
    gone = syscall(SYS_tgkill, getpid(), static_cast<pid_t>(exited), 0) != 0 &&
           errno == ESRCH;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(gone) << "the kernel kept the exited thread for 5 s";

  // A thread of another process: a child's one thread has the child's id.
  pid_t const child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pause();
    _exit(0);
  }
  mach_port_t const foreign = static_cast<mach_port_t>(child);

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
      {"a port above every thread id", 0x80000000u, THREAD_BASIC_INFO,
       THREAD_BASIC_INFO_COUNT},
      {"the largest port", 0xffffffffu, THREAD_BASIC_INFO,
       THREAD_BASIC_INFO_COUNT},
      {"a thread that has exited", exited, THREAD_BASIC_INFO,
       THREAD_BASIC_INFO_COUNT},
      {"a thread of another process", foreign, THREAD_BASIC_INFO,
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
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// A port is its thread's kernel id from the thread's first call on, the
// same number whoever asks and on every call, and thread_info answers it
// with that thread's time whichever thread of the process asks: here the
// main thread reads a thread that has burned 20 ms and now waits, and the
// thread reads the main thread.
TEST(MachLayer, APortNamesItsThreadForEveryThreadOfTheProcess) {
  mach_port_t const main_port = pthread_mach_thread_np(pthread_self());
  ASSERT_EQ(main_port, own_kernel_id());

  std::atomic<bool> burned{false};
  std::atomic<bool> done{false};
  mach_port_t first = MACH_PORT_NULL;
  mach_port_t second = MACH_PORT_NULL;
  mach_port_t id = MACH_PORT_NULL;
  kern_return_t read_main = KERN_FAILURE;
  std::thread t([&] {
    first = pthread_mach_thread_np(pthread_self());
    second = pthread_mach_thread_np(pthread_self());
    id = own_kernel_id();
    read_main = query(main_port);
    volatile double x = 1.0;
    while (thread_cpu_ns() < 20000000) x = x * 1.0000001 + 1e-9;
    burned = true;
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!burned) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  mach_port_t const seen_from_main = pthread_mach_thread_np(t.native_handle());
  long long theirs = -1;
  kern_return_t const status = query(seen_from_main, nullptr, &theirs);
  long long const kernel_after = cpu_micros_of(t.native_handle());
  done = true;
  t.join();

  EXPECT_NE(first, MACH_PORT_NULL);
  EXPECT_EQ(first, id);
  EXPECT_EQ(second, first);
  EXPECT_EQ(seen_from_main, first);
  EXPECT_NE(first, main_port);
  EXPECT_EQ(read_main, KERN_SUCCESS);
  ASSERT_EQ(status, KERN_SUCCESS);
  // Its time, not ours: at least the 20 ms it burned, at most the kernel's
  // figure for it read afterwards.
  EXPECT_GE(theirs, 19000);
  EXPECT_LE(theirs, kernel_after);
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
                                      : own_kernel_id();
      pid_t const pid = fork();
      if (pid == 0) {
        int failures = 0;
        mach_port_t const own = pthread_mach_thread_np(pthread_self());
        if (own == MACH_PORT_NULL || own != own_kernel_id()) failures |= 1;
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
