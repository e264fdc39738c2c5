// The Linux layer's out-of-line part: times(), and the four Mach calls
// wherever they are not compiled inline into the clocks
// (linux_mach_calls.hpp).
//
// times() is POSIX, not Mach, and the C library has one; it is supplied
// here too because the process clocks need POSIX's meaning, which Darwin's
// keeps: -1 and errno on failure. The C library's times() hands a refused
// system call's negative return back as a clock_t without setting errno (and
// turns -EPERM into 0), with the record left unwritten; the process clocks
// would convert it. It is the layer's own function (zarvo::detail::times,
// mach.hpp), not a second times() under the C library's name: a program
// that links the static library keeps the C library's, or its own.
#include "platform/linux_mach_calls.hpp"
#include "platform/mach.hpp"

#include <cerrno>

#include <sys/syscall.h>
#include <sys/times.h>
#include <unistd.h>

// The system call itself, not the C library's wrapper: syscall() turns a
// return the kernel marks as an error (-4095 to -1) into -1 and errno. The
// record is marked first, so that a refusal reported as success (which
// writes nothing) is told from an answer: the kernel writes tick counts,
// never negative ones.
clock_t zarvo::detail::times(struct tms* buffer) {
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
