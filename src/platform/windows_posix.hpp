// The POSIX names the clocks use that Windows' C library does not have, or
// has with types too narrow for them, as the Windows layer
// (windows_mach.cpp) supplies them: times() and its record, sysconf() for
// the clock-tick rate, and gettimeofday() with its record. mach.hpp
// includes this header on Windows; so does the layer's <sys/times.h>,
// which the process clocks include.
//
// These are the layer's own declarations, with Darwin's meanings and
// Darwin's widths: tick counts and the wall clock's seconds are 64-bit.
// The C library's own clock_t is a 32-bit long on this ABI (248 days of
// 100 Hz ticks), and so are the seconds of its timeval (they end on
// 2038-01-19), so neither can carry what the clocks read. Both names are
// fixed by <time.h>, which every C++ program includes, so the layer cannot
// declare types of its own under them; instead, from here on, clock_t and
// timeval name the layer's types (the macros at the end). The C library's
// headers that declare the originals are included first, so that their
// include guards keep them from being read again under the new names. The
// calls are functions of zarvo::detail, as every call a layer supplies is
// (mach.hpp says why), so nothing of ours is linked under a C library's
// name: MinGW's own gettimeofday, which writes its narrower record, stays
// what it is for any code that calls it, and takes no argument of the
// layer's record, so the clocks' calls cannot reach it.
#ifndef ZARVO_SRC_PLATFORM_WINDOWS_POSIX_HPP
#define ZARVO_SRC_PLATFORM_WINDOWS_POSIX_HPP

#include <ctime>

#include <sys/time.h>
#include <time.h>

static_assert(sizeof(time_t) == 8, "Windows' time_t counts 64-bit seconds");

extern "C" {

// Ticks of the clock-tick rate, as Darwin's and Linux's clock_t: 64 bits.
typedef long long zarvo_posix_clock_t;

// timeval's tv_usec is a long here, as on Darwin it is a suseconds_t.
typedef long suseconds_t;

// Darwin's timeval: seconds as a 64-bit time_t, then the microseconds.
struct zarvo_posix_timeval {
  time_t tv_sec;
  suseconds_t tv_usec;
};

}  // extern "C"

#define clock_t zarvo_posix_clock_t
#define timeval zarvo_posix_timeval

extern "C" {

// The process's CPU times in clock ticks; the children's are always zero.
struct tms {
  clock_t tms_utime;
  clock_t tms_stime;
  clock_t tms_cutime;
  clock_t tms_cstime;
};

enum { _SC_CLK_TCK = 2 };

}  // extern "C"

namespace zarvo {
namespace detail {

// Fills *buffer, where one is given, and returns the real time in clock
// ticks since the machine started; (clock_t)-1 and errno on failure,
// buffer then unwritten.
clock_t times(struct tms* buffer);

// The clock-tick rate for _SC_CLK_TCK; -1 and EINVAL for any other name.
long sysconf(int name);

// The calendar time since 1970, to the microsecond: 0, or -1 and errno,
// with *tv unwritten. The time zone, where one is asked for, is UTC.
int gettimeofday(struct timeval* tv, void* tz);

}  // namespace detail

// Found by the clocks, inside zarvo, before anything of the C library's.
using detail::gettimeofday;
using detail::sysconf;
using detail::times;

}  // namespace zarvo

#endif  // ZARVO_SRC_PLATFORM_WINDOWS_POSIX_HPP
