# Darwin on x86-64, the library's own platform: see toolchain.cmake.
set(ZARVO_ORVEL_DARWIN_ARCH x86_64)
set(ZARVO_ORVEL_ZIG_TARGET x86_64-macos.11.7.1)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake)
