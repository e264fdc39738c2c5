// The kernel clock contract's references on Windows: the Win32 calls
// behind each clock (support/windows_system.hpp).
#include "support/kernel_reference.hpp"

#include "support/windows_system.hpp"

namespace zarvo_test {
namespace kernel {

long long calendar_ns() { return windows::calendar_ns(); }

long long steady_ns() { return windows::counter_ns(windows::counter()); }
// The scaling rounds once to double; a nanosecond either way.
long long steady_slack_ns() { return 1; }

long long thread_cpu_ns() { return windows::thread_times().total(); }
// User and kernel time, each truncated to the microsecond.
long long thread_truncation_ns() { return 2000; }
// A reading can straddle a step of Windows' timer on either side.
long long idle_thread_cpu_ns() { return 2 * windows::cpu_step_ns; }

void burn_thread_cpu(long long cpu_ns) { windows::burn_thread_cpu(cpu_ns); }

// The layer counts in Windows' 100 ns units.
long long process_tick_ns() { return 100; }

}  // namespace kernel
}  // namespace zarvo_test
