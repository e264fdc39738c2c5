// The POSIX names the clocks use that Windows' C library does not have, as
// the Windows layer (windows_mach.cpp) supplies them: times() and its
// record, sysconf() for the clock-tick rate, and the type of timeval's
// microseconds. mach.hpp includes this header on Windows; so does the
// layer's <sys/times.h>, which the process clocks include.
//
// These are the layer's own declarations, with Darwin's meanings and the
// types of this ABI: clock_t is the C library's (a 32-bit long), and the
// timeval of <sys/time.h> counts its seconds in a 32-bit long as well.
#ifndef ZARVO_SRC_PLATFORM_WINDOWS_POSIX_HPP
#define ZARVO_SRC_PLATFORM_WINDOWS_POSIX_HPP

#include <time.h>

// timeval's tv_usec is a long here, as on Darwin it is a suseconds_t.
typedef long suseconds_t;

extern "C" {

// The process's CPU times in clock ticks; the children's are always zero.
struct tms {
  clock_t tms_utime;
  clock_t tms_stime;
  clock_t tms_cutime;
  clock_t tms_cstime;
};

// Fills *buffer and returns the real time in clock ticks since the process
// began; (clock_t)-1 and errno on failure, buffer then unwritten.
clock_t times(struct tms* buffer);

enum { _SC_CLK_TCK = 2 };

// The clock-tick rate for _SC_CLK_TCK; -1 and EINVAL for any other name.
long sysconf(int name);

}  // extern "C"

#endif  // ZARVO_SRC_PLATFORM_WINDOWS_POSIX_HPP
