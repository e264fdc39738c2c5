// What code that stands in for C library functions (the test fake, tests
// that interpose a call) must know about the C library it replaces them in.
#ifndef ZARVO_SRC_PLATFORM_C_LIBRARY_HPP
#define ZARVO_SRC_PLATFORM_C_LIBRARY_HPP

#include <unistd.h>

// glibc marks its functions noexcept when compiled as C++, and a
// replacement that leaves the mark off conflicts with glibc's own
// declaration; Darwin's C library and musl mark none, so there the mark
// must go.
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
