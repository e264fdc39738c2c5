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
//
// times() is supplied here too, with its Darwin meaning: -1 and errno on
// failure. The C library's times() hands a refused system call's negative
// return back as a clock_t without setting errno (and turns -EPERM into 0),
// with the record left unwritten; the process clocks would convert it.
//
// Any system call can be refused: a seccomp filter answers it with any
// errno, or with none at all and a "success" that wrote nothing. So every
// record is marked beforehand with a value no kernel writes, and a call
// that reports success but leaves the mark is a refusal too.
#include "platform/mach.hpp"

#include <cerrno>
#include <cstring>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

namespace {

// The errno of a refused call; a refusal that set none is still a failure.
int refusal_errno() noexcept { return errno != 0 ? errno : EINVAL; }

// CLOCK_MONOTONIC in nanoseconds into ns: 0, or the errno of the refusal.
// The vDSO answers without a system call only while it can read the clock
// source; otherwise the call enters the kernel, and can be refused there.
int read_monotonic(uint64_t& ns) noexcept {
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

// Initial-exec: two words of static TLS, reached without a call into the
// dynamic loader on every reading.
__attribute__((tls_model(
    "initial-exec"))) thread_local query_reading last_query = {0, false};

// The kernel's id of the calling thread, which serves as its port name: it
// is unique among live threads and fits the 32-bit port type.
mach_port_t calling_thread_port() {
  return static_cast<mach_port_t>(syscall(SYS_gettid));
}

}  // namespace

extern "C" uint64_t mach_absolute_time(void) {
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
extern "C" kern_return_t mach_timebase_info(mach_timebase_info_t info) {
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

// The system call itself, not the C library's wrapper: syscall() turns a
// return the kernel marks as an error (-4095 to -1) into -1 and errno. The
// record is marked first, so that a refusal reported as success (which
// writes nothing) is told from an answer: the kernel writes tick counts,
// never negative ones.
extern "C" clock_t times(struct tms* buffer) noexcept {
  if (buffer != nullptr) {
    buffer->tms_utime = buffer->tms_stime = -1;
    buffer->tms_cutime = buffer->tms_cstime = -1;
  }
  long const real = syscall(SYS_times, buffer);
  if (real == -1) return static_cast<clock_t>(-1);
  if (buffer != nullptr && (buffer->tms_utime < 0 || buffer->tms_stime < 0 ||
                            buffer->tms_cutime < 0 || buffer->tms_cstime < 0)) {
    errno = EINVAL;
    return static_cast<clock_t>(-1);
  }
  return static_cast<clock_t>(real);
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
