// Our Mach layer on the real Linux kernel: what it answers, and that it
// refuses, with a status and never a made-up record, what it cannot answer.
#include "platform/mach.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include <sys/resource.h>
#include <time.h>

namespace {

// Seconds are widened to long long before the multiplication, so 2 s and 5 ns give 2000000005
// without passing through a narrower type.
long long monotonic_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Advances only while the calling thread runs, so a loop that waits on it must compute, not sleep.
long long thread_cpu_ns() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// A record with every word set, so that a word the layer wrote shows.
thread_basic_info_data_t poisoned_record() {
  thread_basic_info_data_t info;
  std::memset(&info, 0x5a, sizeof info);
  return info;
}

// Compares raw bytes, padding included, which works because both records were filled by the same
// memset. A word written as 0x5a5a5a5a would go unnoticed.
bool is_poisoned(thread_basic_info_data_t const& info) {
  thread_basic_info_data_t const poison = poisoned_record();
  return std::memcmp(&info, &poison, sizeof info) == 0;
}

}  // namespace

// A timebase of 1/1 makes one tick one nanosecond, which is what lets the loop compare raw ticks
// with monotonic_ns() unscaled.
TEST(MachLayer, TicksAreMonotonicNanoseconds) {
  mach_timebase_info_data_t info = {0, 0};
  ASSERT_EQ(mach_timebase_info(&info), KERN_SUCCESS);
  EXPECT_EQ(info.numer, 1u);
  EXPECT_EQ(info.denom, 1u);
  for (int i = 0; i < 1000; ++i) {
    long long const before = monotonic_ns();
    long long const ticks = static_cast<long long>(mach_absolute_time());
    long long const after = monotonic_ns();
    ASSERT_LE(before, ticks);
    ASSERT_LE(ticks, after);
  }
}

TEST(MachLayer, TimebaseRefusesANullRecord) {
  EXPECT_NE(mach_timebase_info(nullptr), KERN_SUCCESS);
}

TEST(MachLayer, CallingThreadsTimesMatchTheKernel) {
  // volatile keeps the compiler from dropping arithmetic whose result nobody uses; the loop is
  // there to give the thread at least 20 ms of CPU time to report.
  volatile double x = 1.0;
  while (thread_cpu_ns() < 20000000) x = x * 1.0000001 + 1e-9;

  mach_port_t const port = pthread_mach_thread_np(pthread_self());
  ASSERT_NE(port, MACH_PORT_NULL);
  // A thread's CPU times do not decrease, so a reading taken between two getrusage calls must lie
  // between their figures.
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
  // 20 ms burned is 20000 microseconds; the bound sits 1 ms lower to leave room for the burn loop
  // and the reading using different accounting.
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
  // The handle must be used before join(), which ends its validity.
  other = pthread_mach_thread_np(t.native_handle());
  // join() also makes the thread's write to other_as_seen_by_itself visible here; reading it
  // earlier would be a data race.
  t.join();
  // Only the calling thread can be named.
  EXPECT_EQ(other, MACH_PORT_NULL);
  // Without these two checks the last row below could merely repeat the null-port row or query the
  // caller's own port.
  ASSERT_NE(other_as_seen_by_itself, MACH_PORT_NULL);
  ASSERT_NE(other_as_seen_by_itself, own);

  // Each row spoils one argument of an otherwise valid query, so a refusal points at that
  // argument; 9 is one word short of the full record.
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
    // Record and count are made anew for each row, so a write in one case cannot show up in the
    // next.
    thread_basic_info_data_t info = poisoned_record();
    mach_msg_type_number_t count = c.count;
    EXPECT_NE(thread_info(c.port, c.flavor,
                          reinterpret_cast<thread_info_t>(&info), &count),
              KERN_SUCCESS);
    EXPECT_TRUE(is_poisoned(info)) << "a refused query wrote the record";
  }
}
