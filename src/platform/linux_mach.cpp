// The Mach calls the clocks need, answered from the Linux kernel's clocks.
//
// Ticks are CLOCK_MONOTONIC nanoseconds, so the timebase is 1/1 and the
// steady clock takes its cheap integer path. CLOCK_MONOTONIC is the kernel
// clock that matches the tick counter best: it is read in the vDSO without
// a system call, never goes backwards, ignores changes of the calendar time
// and, like the Mach counter, stops while the machine is suspended.
//
// Thread times come from getrusage(RUSAGE_THREAD), the one kernel interface
// that keeps user and system time apart per thread (CLOCK_THREAD_CPUTIME_ID
// gives only their sum).
#include "platform/mach.hpp"

#include <cstring>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {

// The kernel's id of the calling thread, which serves as its port name: it
// is unique among live threads and fits the 32-bit port type.
mach_port_t calling_thread_port() {
  return static_cast<mach_port_t>(syscall(SYS_gettid));
}

}  // namespace

extern "C" uint64_t mach_absolute_time(void) {
  struct timespec ts;
  // Cannot fail for a valid clock id and a valid pointer.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u +
         static_cast<uint64_t>(ts.tv_nsec);
}

extern "C" kern_return_t mach_timebase_info(mach_timebase_info_t info) {
  if (info == nullptr) return KERN_INVALID_ARGUMENT;
  info->numer = 1;
  info->denom = 1;
  return KERN_SUCCESS;
}

// Only the calling thread can be asked about on Linux, so only it gets a
// port; any other thread gets MACH_PORT_NULL, which thread_info refuses.
extern "C" mach_port_t pthread_mach_thread_np(pthread_t t) {
  return pthread_equal(t, pthread_self()) ? calling_thread_port()
                                          : MACH_PORT_NULL;
}

extern "C" kern_return_t thread_info(thread_inspect_t thread,
                                     thread_flavor_t flavor, thread_info_t out,
                                     mach_msg_type_number_t* count) {
  if (flavor != THREAD_BASIC_INFO || out == nullptr || count == nullptr ||
      *count < THREAD_BASIC_INFO_COUNT) {
    return KERN_INVALID_ARGUMENT;
  }
  if (thread == MACH_PORT_NULL || thread != calling_thread_port()) {
    return KERN_INVALID_ARGUMENT;
  }
  struct rusage usage;
  if (getrusage(RUSAGE_THREAD, &usage) != 0) return KERN_FAILURE;

  // The record is the caller's array of words, so it is filled word by word
  // rather than through a pointer of another type. Seconds narrow to the
  // record's 32 bits, which last 68 years of CPU time.
  thread_basic_info_data_t info = {};
  info.user_time.seconds = static_cast<integer_t>(usage.ru_utime.tv_sec);
  info.user_time.microseconds = static_cast<integer_t>(usage.ru_utime.tv_usec);
  info.system_time.seconds = static_cast<integer_t>(usage.ru_stime.tv_sec);
  info.system_time.microseconds =
      static_cast<integer_t>(usage.ru_stime.tv_usec);
  std::memcpy(out, &info, sizeof info);
  *count = THREAD_BASIC_INFO_COUNT;
  return KERN_SUCCESS;
}
