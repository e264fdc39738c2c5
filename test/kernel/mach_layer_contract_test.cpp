// What every platform layer of ours must do, whatever system it reads
// (support/mach_layer_reference.hpp is the one adaptor per layer): ticks lie
// between the system's own readings around them, with a timebase query
// before them or alone; a port names its thread for every thread of the
// process; and what the layer cannot answer it refuses, with a status and
// never a record it made up. What only one layer has is in its own test
// file (linux_mach_test.cpp, windows_mach_test.cpp).
#include "platform/mach.hpp"
#include "support/kernel_reference.hpp"
#include "support/mach_layer_reference.hpp"
#include "support/thread_record.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace layer = zarvo_test::mach_layer;
using zarvo_test::is_poisoned;
using zarvo_test::poisoned_record;
using zarvo_test::query;

// The steady clock queries the timebase right before every tick read; the
// query reads the clock and the tick read hands that reading back, so the
// pair, like a tick read alone, lies between the references around it, and
// every query answers the same timebase.
TEST(MachLayer, TicksLieBetweenReferenceReadings) {
  mach_timebase_info_data_t first = {0, 0};
  ASSERT_EQ(mach_timebase_info(&first), KERN_SUCCESS);
  ASSERT_NE(first.numer, 0u);
  ASSERT_NE(first.denom, 0u);
  for (bool const query_first : {true, false}) {
    SCOPED_TRACE(query_first ? "a tick read after a query"
                             : "a tick read alone");
    for (int i = 0; i < 1000; ++i) {
      long long const before = layer::reference_ticks();
      if (query_first) {
        mach_timebase_info_data_t info = {0, 0};
        ASSERT_EQ(mach_timebase_info(&info), KERN_SUCCESS);
        ASSERT_EQ(info.numer, first.numer);
        ASSERT_EQ(info.denom, first.denom);
      }
      long long const ticks = static_cast<long long>(mach_absolute_time());
      long long const after = layer::reference_ticks();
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
  long long const between = layer::reference_ticks();
  long long const fresh = static_cast<long long>(mach_absolute_time());
  EXPECT_LE(served, between);
  EXPECT_LE(between, fresh);
}

TEST(MachLayer, TimebaseRefusesANullRecord) {
  EXPECT_NE(mach_timebase_info(nullptr), KERN_SUCCESS);
}

TEST(MachLayer, RefusesWhatItCannotAnswer) {
  mach_port_t const own = pthread_mach_thread_np(pthread_self());
  ASSERT_NE(own, MACH_PORT_NULL);
  mach_port_t const exited = layer::exited_thread_port();
  ASSERT_NE(exited, MACH_PORT_NULL)
      << "no exited thread the system has let go of";
  layer::foreign_thread const foreign;
  ASSERT_NE(foreign.port(), MACH_PORT_NULL) << "no thread of another process";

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
      {layer::port_no_thread_has_text(), layer::port_no_thread_has(),
       THREAD_BASIC_INFO, THREAD_BASIC_INFO_COUNT},
      {"the largest port", 0xffffffffu, THREAD_BASIC_INFO,
       THREAD_BASIC_INFO_COUNT},
      {"a thread that has exited", exited, THREAD_BASIC_INFO,
       THREAD_BASIC_INFO_COUNT},
      {"a thread of another process", foreign.port(), THREAD_BASIC_INFO,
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

// A port is its thread's id from the thread's first call on, the same
// number whoever asks and on every call, and thread_info answers it with
// that thread's time whichever thread of the process asks: here the main
// thread reads a thread that has burned 20 ms and now waits, and the
// thread reads the main thread.
TEST(MachLayer, APortNamesItsThreadForEveryThreadOfTheProcess) {
  mach_port_t const main_port = pthread_mach_thread_np(pthread_self());
  ASSERT_EQ(main_port, layer::own_thread_id());

  std::atomic<bool> burned{false};
  std::atomic<bool> done{false};
  mach_port_t first = MACH_PORT_NULL;
  mach_port_t second = MACH_PORT_NULL;
  mach_port_t id = MACH_PORT_NULL;
  layer::thread_cpu_account const* account = nullptr;
  kern_return_t read_main = KERN_FAILURE;
  std::thread t([&] {
    first = pthread_mach_thread_np(pthread_self());
    second = pthread_mach_thread_np(pthread_self());
    id = layer::own_thread_id();
    layer::thread_cpu_account const own_account;
    account = &own_account;
    read_main = query(main_port);
    zarvo_test::kernel::burn_thread_cpu(20000000);
    burned = true;
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!burned) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  mach_port_t const seen_from_main = pthread_mach_thread_np(t.native_handle());
  long long user = -1;
  long long system = -1;
  kern_return_t const status = query(seen_from_main, nullptr, &user, &system);
  long long const system_after = account->micros();
  done = true;
  t.join();

  EXPECT_NE(first, MACH_PORT_NULL);
  EXPECT_EQ(first, id);
  EXPECT_EQ(second, first);
  EXPECT_EQ(seen_from_main, first);
  EXPECT_NE(first, main_port);
  EXPECT_EQ(read_main, KERN_SUCCESS);
  ASSERT_EQ(status, KERN_SUCCESS);
  // Its time, not ours: at least the 20 ms it burned, at most the system's
  // figure for it read afterwards.
  EXPECT_GE(user + system, 19999);
  EXPECT_LE(user + system, system_after);
}
