// The Windows layer: the four Mach calls and the POSIX calls Windows lacks
// or answers too coarsely, with their Darwin meanings, on the Win32 calls
// of windows_kernel.hpp (which says where each clock comes from).
//
// Unlike the Linux layer, these are never compiled into the clocks: the
// timebase is the counter's frequency, not a constant the compiler could
// fold, and <windows.h> stays out of the clocks' translation units.
//
// The layer keeps nothing, not even per thread: a thread-local here would
// be GCC's emulated TLS on Windows, which allocates on each thread's first
// touch and aborts when it cannot.
#include "platform/mach.hpp"
#include "platform/windows_kernel.hpp"
#include "platform/windows_posix.hpp"

#include <cstring>

#include <sys/time.h>

namespace zarvo {
namespace detail {

// mach_absolute_time cannot fail, so the counter is proven where a refusal
// can still be told: the timebase query, which the steady clock makes right
// before every tick read, reads the counter too and fails with its refusal.
// What is left is a counter that answers the query and refuses the tick
// read a moment later, which no Windows does (the call fails only for a
// pointer it cannot write, and ours is a local); the tick read has no way
// to say so and returns 0, the steady clock's zero value.
uint64_t mach_absolute_time(void) {
  uint64_t ticks;
  if (read_counter(ticks) != 0) return 0;
  return ticks;
}

// The status of a refusal is its errno: positive, so never KERN_SUCCESS,
// and read as the errno it is in the system category, as on Linux.
kern_return_t mach_timebase_info(mach_timebase_info_t info) {
  if (info == nullptr) return KERN_INVALID_ARGUMENT;
  uint64_t hz;
  int err = read_frequency(hz);
  if (err != 0) return err;
  uint64_t ticks;
  err = read_counter(ticks);
  if (err != 0) return err;
  uint32_t numer;
  uint32_t denom;
  err = timebase_of(hz, numer, denom);
  if (err != 0) return err;
  info->numer = numer;
  info->denom = denom;
  return KERN_SUCCESS;
}

// A port is the thread's id, as Windows numbers its threads: any thread of
// the process can be named, as on Darwin and Linux. The calling thread's id
// is kept in its own thread block and read without a system call, which is
// the path every reading of the thread clock takes; another thread's comes
// from the handle the thread library keeps for it (pthread_gethandle,
// winpthreads' own way from a pthread_t to its thread). A thread the
// library no longer knows (one already joined, say) gets MACH_PORT_NULL,
// which thread_info refuses.
mach_port_t pthread_mach_thread_np(pthread_t t) {
  if (pthread_equal(t, pthread_self())) {
    return static_cast<mach_port_t>(GetCurrentThreadId());
  }
  HANDLE const handle = static_cast<HANDLE>(pthread_gethandle(t));
  if (handle == nullptr) return MACH_PORT_NULL;
  return static_cast<mach_port_t>(GetThreadId(handle));
}

// Answers for the thread the port names: the caller's own through its
// pseudo-handle, any other through a handle opened for the query and closed
// after it. A port that names no running thread of this process (one of
// another process, a number no thread has, a thread that has exited and
// whose id no thread has taken since) is a failure. A port names an id,
// though, not a thread: Windows gives an exited thread's id to a later
// thread, and a port kept past its thread's exit then reads that thread if
// it is one of this process.
kern_return_t thread_info(thread_inspect_t thread, thread_flavor_t flavor,
                          thread_info_t out, mach_msg_type_number_t* count) {
  if (flavor != THREAD_BASIC_INFO || out == nullptr || count == nullptr ||
      *count < THREAD_BASIC_INFO_COUNT) {
    return KERN_INVALID_ARGUMENT;
  }
  if (thread == MACH_PORT_NULL) return KERN_INVALID_ARGUMENT;
  cpu_times spent;
  int const err = read_thread_times(thread, spent);
  if (err == ESRCH) return KERN_INVALID_ARGUMENT;
  if (err != 0) return KERN_FAILURE;

  // 100 ns units in seconds and whole microseconds; the record's 32-bit
  // seconds last 68 years of CPU time, and a thread past them is refused
  // rather than wrapped.
  constexpr uint64_t units_per_second = 10000000u;
  uint64_t const user_sec = spent.user / units_per_second;
  uint64_t const system_sec = spent.kernel / units_per_second;
  if (user_sec > 0x7FFFFFFFu || system_sec > 0x7FFFFFFFu) return KERN_FAILURE;
  thread_basic_info_data_t info = {};
  info.user_time.seconds = static_cast<integer_t>(user_sec);
  info.user_time.microseconds =
      static_cast<integer_t>(spent.user % units_per_second / 10u);
  info.system_time.seconds = static_cast<integer_t>(system_sec);
  info.system_time.microseconds =
      static_cast<integer_t>(spent.kernel % units_per_second / 10u);
  // The record is the caller's array of words, so it is copied in rather
  // than written through a pointer of another type.
  std::memcpy(out, &info, sizeof info);
  *count = THREAD_BASIC_INFO_COUNT;
  return KERN_SUCCESS;
}

// The POSIX calls, as windows_kernel.hpp answers them, under the names
// windows_posix.hpp gives them.

clock_t times(struct tms* buffer) { return posix_times(buffer); }

long sysconf(int name) { return posix_sysconf(name); }

int gettimeofday(struct timeval* tv, void* tz) {
  return posix_gettimeofday(tv, tz);
}

}  // namespace detail
}  // namespace zarvo
