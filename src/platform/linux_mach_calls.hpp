// The four Mach calls of the Linux layer, defined where the clocks can see
// them (in zarvo::detail, as mach.hpp declares them). The real library compiles
// them inline into each clock (mach.hpp includes this header there), so the
// compiler folds the constant 1/1 timebase and drops the calls; elsewhere
// linux_mach.cpp includes it and they are ordinary out-of-line functions, which
// the test build replaces with its fake. The clocks call the Mach names either
// way.
//
// Ticks are CLOCK_MONOTONIC nanoseconds, so the timebase is 1/1 and the
// steady clock takes its cheap integer path. CLOCK_MONOTONIC is the kernel
// clock that matches the tick counter best: it is read in the vDSO without
// a system call, never goes backwards, ignores changes of the calendar time
// and, like the Mach counter, stops while the machine is suspended.
//
// Thread times come from the kernel's per-thread CPU clocks, which bring the
// slice the thread is running in now into the account before they answer,
// so a reading moves with the thread's real CPU time. getrusage(RUSAGE_THREAD)
// keeps user and system time apart but reports them as last accounted, at a
// scheduler tick or a context switch: a busy thread's reading would move in
// steps of a tick (4 ms at 250 Hz) and could not time 100 us of work. The
// precise clocks give only the sum, and the kernel keeps no precise split
// (its own split is the tick-sampled one, scaled), so the record carries the
// whole time as user time and zero system time rather than a split that
// would cost a second call and still be a sampled guess. The thread clock
// reads their sum, which is exact either way.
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

#include <time.h>
#include <unistd.h>

namespace zarvo {
namespace detail {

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

// With glibc the thread-local is initial-exec: static TLS, reached at a
// fixed offset from the thread pointer with no call into the dynamic
// loader, and set up by the loader for every thread, those running when the
// library is loaded with dlopen included, so that no access allocates
// (glibc's dynamic model would allocate a thread's block on its first
// touch). musl refuses to dlopen a library with initial-exec thread-locals,
// and needs none: it sets up a loaded library's thread-locals for every
// running thread in dlopen itself, so its dynamic model allocates nothing
// either. Constant-initialised, so it needs no constructor. One variable
// across the translation units that inline the calls, since the query and
// the tick read may be compiled apart.
#if defined(__GLIBC__)
#define ZARVO_LINUX_MACH_TLS_MODEL __attribute__((tls_model("initial-exec")))
#else
#define ZARVO_LINUX_MACH_TLS_MODEL
#endif
inline ZARVO_LINUX_MACH_TLS_MODEL thread_local query_reading last_query = {
    0, false};

// A thread's port is its kernel thread id, which the C library keeps in its
// thread control block and hands out, encoded as that thread's CPU-clock id,
// through pthread_getcpuclockid: no system call, no lock, nothing allocated,
// also on a thread's first reading and in a child after fork(), where the C
// library has already put the child's own id there. The encoding is the
// kernel's: the id, bit-inverted, above three flag bits that say "one
// thread" (4) and "scheduler time" (2).
enum : unsigned {
  cpu_clock_flag_bits = 3,
  cpu_clock_flag_mask = 7,
  thread_scheduler_clock = 6
};

// The kernel's CPU-clock id of thread id; false for an id no
// thread can have (0 would name the caller, and ids are positive ints).
inline bool thread_cpu_clock(mach_port_t id, clockid_t& clock) noexcept {
  if (id == MACH_PORT_NULL || id > 0x7fffffffu) return false;
  clock = static_cast<clockid_t>((~id << cpu_clock_flag_bits) |
                                 thread_scheduler_clock);
  return true;
}

// The thread id that the CPU-clock id names; MACH_PORT_NULL when it names no
// single thread.
inline mach_port_t thread_of_cpu_clock(clockid_t clock) noexcept {
  unsigned const bits = static_cast<unsigned>(clock);
  if ((bits & cpu_clock_flag_mask) != thread_scheduler_clock) {
    return MACH_PORT_NULL;
  }
  return static_cast<mach_port_t>(~bits >> cpu_clock_flag_bits);
}

// The calls, in the namespace of every call a layer supplies (mach.hpp).

ZARVO_ORVEL_MACH_CALL uint64_t mach_absolute_time(void) {
  query_reading& q = last_query;
  if (q.pending) {
    q.pending = false;
    return q.ns;
  }
  uint64_t ns;
  if (read_monotonic(ns) == 0) q.ns = ns;
  return q.ns;
}

// The status of a refused clock is its errno: positive, so never
// KERN_SUCCESS, and read as the errno it is in the system category.
ZARVO_ORVEL_MACH_CALL kern_return_t
mach_timebase_info(mach_timebase_info_t info) {
  if (info == nullptr) return KERN_INVALID_ARGUMENT;
  uint64_t ns;
  int const refused = read_monotonic(ns);
  if (refused != 0) return refused;
  last_query.ns = ns;
  last_query.pending = true;
  info->numer = 1;
  info->denom = 1;
  return KERN_SUCCESS;
}

// Any thread of this process can be named; a thread the C library does not
// know (one already joined, say) gets MACH_PORT_NULL, which thread_info
// refuses.
ZARVO_ORVEL_MACH_CALL mach_port_t pthread_mach_thread_np(pthread_t t) {
  clockid_t clock;
  if (pthread_getcpuclockid(t, &clock) != 0) return MACH_PORT_NULL;
  return thread_of_cpu_clock(clock);
}

// Answers for the thread the port names: the caller's own through
// CLOCK_THREAD_CPUTIME_ID, which the kernel resolves without looking the
// thread up, any other through that thread's CPU clock. The kernel refuses
// an id that names no thread of this process (one of another process, or
// one whose thread has exited while no thread has taken the id since), so
// such a port is a failure. A port names an id, though, not a thread: the
// kernel hands an exited thread's id to the next thread it starts with
// that number, in this process or another, and a port kept past its
// thread's exit then reads that thread, or fails, whichever the id names.
ZARVO_ORVEL_MACH_CALL kern_return_t thread_info(thread_inspect_t thread,
                                                thread_flavor_t flavor,
                                                thread_info_t out,
                                                mach_msg_type_number_t* count) {
  if (flavor != THREAD_BASIC_INFO || out == nullptr || count == nullptr ||
      *count < THREAD_BASIC_INFO_COUNT) {
    return KERN_INVALID_ARGUMENT;
  }
  clockid_t clock;
  if (!thread_cpu_clock(thread, clock)) {
    return KERN_INVALID_ARGUMENT;
  }
  if (thread == pthread_mach_thread_np(pthread_self())) {
    clock = CLOCK_THREAD_CPUTIME_ID;
  }
  // Marked like the other calls' records: a refusal reported as success
  // leaves the nanoseconds out of their range.
  struct timespec ts;
  ts.tv_sec = 0;
  ts.tv_nsec = -1;
  if (clock_gettime(clock, &ts) != 0) return KERN_FAILURE;
  // The record's seconds are 32 bits, 68 years of CPU time: a time past them
  // (or below zero) is refused, never narrowed into another reading. One
  // unsigned comparison tests both ends.
  if (static_cast<unsigned long long>(ts.tv_sec) > 0x7fffffffu ||
      ts.tv_nsec < 0 || ts.tv_nsec >= 1000000000) {
    return KERN_FAILURE;
  }

  // The record is the caller's array of words, so it is filled word by word
  // rather than through a pointer of another type. The nanoseconds truncate
  // to the record's microseconds. The whole time is user time (see the top
  // of this header).
  thread_basic_info_data_t info = {};
  info.user_time.seconds = static_cast<integer_t>(ts.tv_sec);
  info.user_time.microseconds = static_cast<integer_t>(ts.tv_nsec / 1000);
  std::memcpy(out, &info, sizeof info);
  *count = THREAD_BASIC_INFO_COUNT;
  return KERN_SUCCESS;
}

}  // namespace detail
}  // namespace zarvo

#endif  // ZARVO_SRC_PLATFORM_LINUX_MACH_CALLS_HPP
