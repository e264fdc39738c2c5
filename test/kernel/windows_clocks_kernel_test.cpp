// The real library against the real Windows (Wine in CI), beyond the
// contract every platform meets (clocks_kernel_contract_test.cpp, over
// windows_kernel_reference.cpp): no fakes. Every reading is held to the
// Win32 call behind it, read around it: the counter,
// the precise calendar time, the thread's and the process's times. CPU
// times advance in steps of Windows' timer (15.625 ms; Wine's are 10 ms),
// so no check counts on a finer step, and none passes only because Wine
// is finer than Windows.
#include <zarvo/orvel.hpp>

#include "support/windows_system.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace orvel = zarvo::orvel;
namespace win = zarvo_test::windows;
using zarvo::system::error_code;

namespace {

template <class TimePoint>
long long count(TimePoint t) {
  return t.time_since_epoch().count();
}

// The process clocks' tick: the layer counts in Windows' 100 ns units.
constexpr long long tick = 100;

}  // namespace

// The counter's 10^9 / frequency is not 1 here (100/1 at 10 MHz), so every
// reading takes the steady clock's scaling path, for real.
TEST(WindowsKernelSteadyClock, CounterTakesTheScalingPath) {
  ASSERT_LT(win::counter_frequency(), 1000000000LL)
      << "a 1 GHz counter would take the unscaled path";
}

// The thread clock is the thread's user plus kernel time, each truncated to
// the microsecond, between GetThreadTimes readings around it.
TEST(WindowsKernelThreadClock, LiesBetweenGetThreadTimesReadings) {
  win::burn_thread_cpu(20000000);
  for (int i = 0; i < 200; ++i) {
    long long const before = win::thread_times().total();
    error_code ec(5, zarvo::system::system_category());
    long long const reading = count(orvel::thread_clock::now(ec));
    long long const after = win::thread_times().total();
    ASSERT_FALSE(ec.failed());
    ASSERT_GE(reading, before - 2000);
    ASSERT_LE(reading, after);
    ASSERT_GE(reading, 19998000);
  }
}

// The real clock is the performance counter in ticks, and the CPU clocks
// are GetProcessTimes exactly; all three lie between the system's readings
// around them.
TEST(WindowsKernelProcessClocks, AreTheCounterAndGetProcessTimes) {
  win::burn_thread_cpu(30000000);
  for (int i = 0; i < 200; ++i) {
    long long const real_before = win::counter_ns(win::counter());
    win::cpu_time const before = win::process_times();
    error_code ec(5, zarvo::system::system_category());
    orvel::process_cpu_clock::times const t =
        orvel::process_cpu_clock::now(ec).time_since_epoch().count();
    win::cpu_time const after = win::process_times();
    long long const real_after = win::counter_ns(win::counter());
    ASSERT_FALSE(ec.failed());
    ASSERT_GE(t.real, real_before / tick * tick);
    ASSERT_LE(t.real, real_after);
    ASSERT_GE(t.user, before.user);
    ASSERT_LE(t.user, after.user);
    ASSERT_GE(t.system, before.kernel);
    ASSERT_LE(t.system, after.kernel);
    ASSERT_EQ(t.real % tick, 0);
  }
}

// Windows keeps no CPU times of terminated children: a child that used
// 300 ms and was waited for adds nothing to ours, where Linux and Darwin
// would count it.
TEST(WindowsKernelProcessClocks, AWaitedForChildIsNotCounted) {
  wchar_t own_path[MAX_PATH];
  DWORD const length = GetModuleFileNameW(nullptr, own_path, MAX_PATH);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
  std::wstring burner(own_path, length);
  burner.erase(burner.find_last_of(L"\\/") + 1);
  burner += L"orvel_cpu_burner.exe";
  std::wstring command = L"\"" + burner + L"\" 300";

  long long const u0 = count(orvel::process_user_cpu_clock::now());
  long long const k0 = count(orvel::process_system_cpu_clock::now());
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  ASSERT_TRUE(CreateProcessW(burner.c_str(), &command[0], nullptr, nullptr,
                             FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                             &startup, &child))
      << GetLastError();
  ASSERT_EQ(WaitForSingleObject(child.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD exit_code = 1;
  GetExitCodeProcess(child.hProcess, &exit_code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  long long const u1 = count(orvel::process_user_cpu_clock::now());
  long long const k1 = count(orvel::process_system_cpu_clock::now());

  // The child exits 0 only once its own thread has been charged 300 ms. Its
  // process times read from here after it ended are no proof: Wine hands
  // back what its server last sampled of the child, often a third of it.
  ASSERT_EQ(exit_code, 0u) << "the child did not use its time";
  // Waiting costs this process next to nothing; the child's 300 ms would
  // show whole.
  EXPECT_LT((u1 - u0) + (k1 - k0), 100000000);
}
