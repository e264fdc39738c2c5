// What the kernel clock contract (clocks_kernel_contract_test.cpp) holds
// the real library's clocks to: the system's own readings of each quantity
// a clock reads, and the slack the platform's accounting leaves. One
// adaptor per platform defines them (posix_kernel_reference.cpp,
// windows_kernel_reference.cpp); cmake/platform.cmake lists the one the
// platform's kernel tests compile.
#ifndef ZARVO_TEST_SUPPORT_KERNEL_REFERENCE_HPP
#define ZARVO_TEST_SUPPORT_KERNEL_REFERENCE_HPP

namespace zarvo_test {
namespace kernel {

// The calendar time, in nanoseconds since 1970, at the system's finest.
long long calendar_ns();

// The time the steady clock counts, in nanoseconds.
long long steady_ns();
// How far a steady reading may sit outside its bracket: the nanoseconds a
// scaled counter reading may round by.
long long steady_slack_ns();

// The calling thread's CPU time, in nanoseconds, as the system charges it.
long long thread_cpu_ns();
// How far below the system's figure the thread clock may read: each part
// of the time it adds truncated to the microsecond.
long long thread_truncation_ns();
// The most CPU time a thread that waits may be charged between two
// readings: the steps in which the system charges it.
long long idle_thread_cpu_ns();

// Arithmetic the compiler cannot drop, until the system has charged the
// calling thread with at least cpu_ns more CPU time.
void burn_thread_cpu(long long cpu_ns);

// The process clocks' tick, in nanoseconds.
long long process_tick_ns();

}  // namespace kernel
}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_KERNEL_REFERENCE_HPP
