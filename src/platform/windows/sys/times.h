// <sys/times.h> for Windows, whose C library has none: the process clocks
// include it for times() and its record, and find this one, on the include
// path of Windows builds only, with the Windows layer's declarations.
#ifndef ZARVO_SRC_PLATFORM_WINDOWS_SYS_TIMES_H
#define ZARVO_SRC_PLATFORM_WINDOWS_SYS_TIMES_H

#include "platform/windows_posix.hpp"

#endif  // ZARVO_SRC_PLATFORM_WINDOWS_SYS_TIMES_H
