// The platform seam. Every clock is written once, against Darwin's Mach
// calls (src/detail/inlined/mac/), and every platform runs that same code:
// this header gives it the calls. On Darwin they are the system's own; on
// any other platform this project supplies them in a layer of its own
// (src/platform/<platform>_mach.cpp) with the same names, types and
// meanings, so in the library's code only this header knows one system
// from another. The build names the platform in cmake/platform.cmake, and
// the top-level CMakeLists.txt and the test folders' CMakeLists.txt files
// branch on it too. A new platform is a branch below, its layer, and the
// files docs/maintainers.md lists under "Where to change what" (among them
// test/packaging/unsupported_targets.cmake, which holds it refused until
// then).
//
// The clocks also call POSIX functions (gettimeofday, times, sysconf),
// from the C library where it answers as Darwin's does. Linux's layer
// supplies times() as well: the C library's own does not keep POSIX's -1
// and errno when the kernel refuses the call. Windows' layer supplies all
// three, which Windows' C library lacks or answers too coarsely
// (windows_posix.hpp declares them).
//
// Every call a layer supplies is a function of zarvo::detail, never one of
// the C library's or Darwin's names: in a static link the library's
// definitions sit beside the program's own, and a times() of ours defined
// under the C library's name would replace the program's (or the
// program's would replace ours). The clocks call them by their Mach and
// POSIX names all the same: the Mach names are brought into the global
// namespace here (no C library has them), the POSIX ones into zarvo (here
// and in windows_posix.hpp), where the clocks find them before the C
// library's. ZARVO_ORVEL_LAYER_NAME(call) names one of the calls every
// layer supplies (the four Mach calls and times) where it is defined in
// the layer's place (the test fake): zarvo::detail::call, and on Darwin
// the system's own call.
#ifndef ZARVO_SRC_PLATFORM_MACH_HPP
#define ZARVO_SRC_PLATFORM_MACH_HPP

#include <pthread.h>

#if defined(__APPLE__)

#include <mach/mach_init.h>
#include <mach/mach_time.h>
#include <mach/thread_act.h>
#include <mach/thread_info.h>

#define ZARVO_ORVEL_LAYER_NAME(call) call

#else

#include <stdint.h>
// The record of times(); on Windows the layer's (windows/sys/times.h).
#include <sys/times.h>

// The real Linux library sees the layer's definitions where the clocks are
// compiled, so the four calls below are inline there; everywhere else (the
// layer's own tests, the test build, whose fake supplies the calls, and
// Windows) they are ordinary external functions.
#if defined(ZARVO_ORVEL_INLINE_PLATFORM)
#define ZARVO_ORVEL_MACH_CALL inline
#else
#define ZARVO_ORVEL_MACH_CALL
#endif

extern "C" {

typedef int kern_return_t;
typedef int integer_t;
typedef unsigned int natural_t;
typedef natural_t mach_port_t;
typedef mach_port_t thread_inspect_t;
typedef natural_t thread_flavor_t;
typedef integer_t* thread_info_t;
typedef natural_t mach_msg_type_number_t;
typedef int policy_t;

enum : kern_return_t {
  KERN_SUCCESS = 0,
  KERN_INVALID_ARGUMENT = 4,
  KERN_FAILURE = 5,
};

enum : mach_port_t { MACH_PORT_NULL = 0 };

// Ticks times numer / denom is nanoseconds.
struct mach_timebase_info {
  uint32_t numer;
  uint32_t denom;
};
typedef struct mach_timebase_info* mach_timebase_info_t;
typedef struct mach_timebase_info mach_timebase_info_data_t;

struct time_value {
  integer_t seconds;
  integer_t microseconds;
};
typedef struct time_value time_value_t;

struct thread_basic_info {
  time_value_t user_time;
  time_value_t system_time;
  integer_t cpu_usage;
  policy_t policy;
  integer_t run_state;
  integer_t flags;
  integer_t suspend_count;
  integer_t sleep_time;
};
typedef struct thread_basic_info thread_basic_info_data_t;

enum : thread_flavor_t { THREAD_BASIC_INFO = 3 };
enum : mach_msg_type_number_t {
  THREAD_BASIC_INFO_COUNT =
      sizeof(thread_basic_info_data_t) / sizeof(natural_t),
};

}  // extern "C"

namespace zarvo {
namespace detail {

// A monotonic tick count; cannot fail.
ZARVO_ORVEL_MACH_CALL uint64_t mach_absolute_time(void);

// Fills numer and denom; KERN_SUCCESS, or a failure status.
ZARVO_ORVEL_MACH_CALL kern_return_t
mach_timebase_info(mach_timebase_info_t info);

// The port of thread t, or MACH_PORT_NULL when it cannot be named.
ZARVO_ORVEL_MACH_CALL mach_port_t pthread_mach_thread_np(pthread_t t);

// Fills *count words of out with the flavor's record for thread and sets
// *count to the words written; KERN_SUCCESS, or a failure status.
ZARVO_ORVEL_MACH_CALL kern_return_t thread_info(thread_inspect_t thread,
                                                thread_flavor_t flavor,
                                                thread_info_t out,
                                                mach_msg_type_number_t* count);

// Fills *buffer, where one is given, with the process's and its waited-for
// children's CPU times in clock ticks and returns the real time in clock
// ticks; (clock_t)-1 and errno on failure.
clock_t times(struct tms* buffer);

}  // namespace detail

// The clocks' times() is the layer's. A clock calls it as (times)(...):
// the record is the C library's struct tms, so a call by argument-dependent
// lookup would find the C library's times() beside the layer's.
using detail::times;

}  // namespace zarvo

#define ZARVO_ORVEL_LAYER_NAME(call) zarvo::detail::call

using zarvo::detail::mach_absolute_time;
using zarvo::detail::mach_timebase_info;
using zarvo::detail::pthread_mach_thread_np;
using zarvo::detail::thread_info;

static_assert(sizeof(thread_basic_info_data_t) == 10 * sizeof(natural_t),
              "the basic record is ten 32-bit words");

// The POSIX calls Windows' C library does not declare.
#if defined(_WIN32)
#include "platform/windows_posix.hpp"
#endif

// The layer's calls, where the real library compiles them into the clocks.
#if defined(ZARVO_ORVEL_INLINE_PLATFORM)
#if defined(__linux__)
#include "platform/linux_mach_calls.hpp"
#else
#error "this platform's layer has no inline calls"
#endif
#endif

#endif

#endif  // ZARVO_SRC_PLATFORM_MACH_HPP
