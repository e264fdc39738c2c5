// The four Mach calls of the Linux layer, defined where the clocks can see
// them. The real library compiles them inline into each clock (mach.hpp
// includes this header there), so the compiler folds the constant 1/1
// timebase and drops the calls; elsewhere linux_mach.cpp includes it and
// they are ordinary out-of-line functions, which the test build replaces
// with its fake. The clocks call the Mach names either way.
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
//
// Any system call can be refused: a seccomp filter answers it with any
// errno, or with none at all and a "success" that wrote nothing. So every
// record is marked beforehand with a value no kernel writes, and a call
// that reports success but leaves the mark is a refusal too.
#ifndef ZARVO_SRC_PLATFORM_LINUX_MACH_CALLS_HPP
#define ZARVO_SRC_PLATFORM_LINUX_MACH_CALLS_HPP

#include "platform/mach.hpp"

#include <cerrno>
#include <cstring>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace zarvo_linux_mach {

// The errno of a refused call; a refusal that set none is still a failure.
inline int refusal_errno() noexcept { return errno != 0 ? errno : EINVAL; }

// CLOCK_MONOTONIC in nanoseconds into ns: 0, or the errno of the refusal.
// The vDSO answers without a system call only while it can read the clock
// source; otherwise the call enters the kernel, and can be refused there.
inline int read_monotonic(uint64_t& ns) noexcept {
  struct timespec ts;
  ts.tv_sec = 0;
  ts.tv_nsec = -1;  // never written by a kernel that answered
  if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return refusal_errno();
  if (ts.tv_nsec < 0 || ts.tv_nsec >= 1000000000) return EINVAL;
  ns = static_cast<uint64_t>(ts.tv_sec) * 1000000000u +
       static_cast<uint64_t>(ts.tv_nsec);
  return 0;
}

// mach_absolute_time cannot fail, but a refused monotonic clock must not
// become a reading, and the steady clock has one failure path: the timebase
// query it makes before every tick read. So the query is where the clock is
// read. A successful query leaves its reading for the calling thread's next
// tick read, which returns it instead of reading again; a refused one fails
// with the refusal's errno as its status. The success path still reads the
// clock once, and nothing outlives the pair of calls but these two words.
//
// A tick read with no query before it reads the clock itself; if that read
// is refused it returns the latest reading this thread made, which is not
// garbage and not behind anything this thread was already given. A signal
// handler that reads the steady clock between the two calls replaces the
// pending reading with its own and takes it, and the interrupted tick read
// then reads afresh.
struct query_reading {
  uint64_t ns;
  bool pending;
};

// The thread-locals are initial-exec: static TLS, reached at a fixed offset
// from the thread pointer with no call into the dynamic loader, and set up
// by the loader for every thread, those running when the library is loaded
// with dlopen included, so that no access allocates. Constant-initialised,
// so they need no constructor. One variable across the translation units
// that inline the calls, since the query and the tick read may be compiled
// apart.
inline __attribute__((tls_model(
    "initial-exec"))) thread_local query_reading last_query = {0, false};

// The calling thread's port: the kernel's id of the thread, asked on the
// thread's first pthread_mach_thread_np and kept here, so that no later
// call makes a system call; MACH_PORT_NULL until then. The C library keeps
// the id in its thread control block for the same reason, and Darwin keeps
// the port in its thread structure. The id is unique among the live threads
// of the system and fits the 32-bit port type; it is never 0.
//
// Nothing is shared between threads, so there is nothing to lock. A thread
// that exits leaves nothing behind: its slot goes with it, and a port it
// handed out becomes a number that thread_info refuses from every thread,
// until the kernel gives the same id to a new thread, which is then asked
// about under that number, as a reused port name is on Darwin.
//
// After fork() the child's one thread keeps its slot: if the forking
// thread had taken its port, the child's thread goes on using the parent
// thread's id as its port; if not, it asks and gets its own. Either way the
// port names the calling thread for both calls (thread_info compares it
// with the slot and reads RUSAGE_THREAD, which is always the caller's own),
// so the child's readings are its own. Threads the child creates start
// with an empty slot and ask for their own id. What the stale id can
// confuse: once the parent thread has exited and the kernel hands its id to
// a new thread of the child, two threads of the child share a port number
// and each accepts the other's port, still reading its own times. It cannot
// make a reading wrong, and it cannot happen while the parent thread lives.
inline __attribute__((
    tls_model("initial-exec"))) thread_local mach_port_t own_port = 0;

}  // namespace zarvo_linux_mach

extern "C" {

ZARVO_ORVEL_MACH_CALL uint64_t mach_absolute_time(void) {
  zarvo_linux_mach::query_reading& q = zarvo_linux_mach::last_query;
  if (q.pending) {
    q.pending = false;
    return q.ns;
  }
  uint64_t ns;
  if (zarvo_linux_mach::read_monotonic(ns) == 0) q.ns = ns;
  return q.ns;
}

// The status of a refused clock is its errno: positive, so never
// KERN_SUCCESS, and read as the errno it is in the system category.
ZARVO_ORVEL_MACH_CALL kern_return_t
mach_timebase_info(mach_timebase_info_t info) {
  if (info == nullptr) return KERN_INVALID_ARGUMENT;
  uint64_t ns;
  int const refused = zarvo_linux_mach::read_monotonic(ns);
  if (refused != 0) return refused;
  zarvo_linux_mach::last_query.ns = ns;
  zarvo_linux_mach::last_query.pending = true;
  info->numer = 1;
  info->denom = 1;
  return KERN_SUCCESS;
}

// Only the calling thread can be asked about on Linux, so only it gets a
// port; any other thread gets MACH_PORT_NULL, which thread_info refuses. A
// refused gettid gives MACH_PORT_NULL too, and is asked again next time.
ZARVO_ORVEL_MACH_CALL mach_port_t pthread_mach_thread_np(pthread_t t) {
  if (!pthread_equal(t, pthread_self())) return MACH_PORT_NULL;
  mach_port_t& port = zarvo_linux_mach::own_port;
  if (port == MACH_PORT_NULL) {
    long const id = syscall(SYS_gettid);
    if (id > 0) port = static_cast<mach_port_t>(id);
  }
  return port;
}

// Answers the port the calling thread was handed, and nothing else: not
// another thread's, not one never handed out (a thread that has not asked
// for its port has none), not MACH_PORT_NULL.
ZARVO_ORVEL_MACH_CALL kern_return_t thread_info(thread_inspect_t thread,
                                                thread_flavor_t flavor,
                                                thread_info_t out,
                                                mach_msg_type_number_t* count) {
  if (flavor != THREAD_BASIC_INFO || out == nullptr || count == nullptr ||
      *count < THREAD_BASIC_INFO_COUNT) {
    return KERN_INVALID_ARGUMENT;
  }
  if (thread == MACH_PORT_NULL || thread != zarvo_linux_mach::own_port) {
    return KERN_INVALID_ARGUMENT;
  }
  // Marked like the other calls' records: a refusal reported as success
  // leaves the microseconds out of their range.
  struct rusage usage;
  usage.ru_utime.tv_usec = -1;
  usage.ru_stime.tv_usec = -1;
  if (getrusage(RUSAGE_THREAD, &usage) != 0) return KERN_FAILURE;
  if (usage.ru_utime.tv_usec < 0 || usage.ru_utime.tv_usec >= 1000000 ||
      usage.ru_stime.tv_usec < 0 || usage.ru_stime.tv_usec >= 1000000) {
    return KERN_FAILURE;
  }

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

}  // extern "C"

#endif  // ZARVO_SRC_PLATFORM_LINUX_MACH_CALLS_HPP
