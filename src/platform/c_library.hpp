// What code that stands in for C library functions (the test fake) must
// know about the C library it replaces them in.
#ifndef ZARVO_SRC_PLATFORM_C_LIBRARY_HPP
#define ZARVO_SRC_PLATFORM_C_LIBRARY_HPP

#include <unistd.h>

// glibc declares its functions non-throwing in C++, and a replacement must
// repeat the declaration's exception specification; Darwin's C library
// declares none.
#if defined(__GLIBC__)
#define ZARVO_C_LIBRARY_NOEXCEPT noexcept
// glibc's sysconf is a thin front for __sysconf, which a replacement can
// call without looking the original up.
#define ZARVO_C_LIBRARY_HAS_SYSCONF_ENTRY 1
#else
#define ZARVO_C_LIBRARY_NOEXCEPT
#define ZARVO_C_LIBRARY_HAS_SYSCONF_ENTRY 0
#endif

#endif  // ZARVO_SRC_PLATFORM_C_LIBRARY_HPP
