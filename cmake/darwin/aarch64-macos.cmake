# Darwin on Apple silicon, whose timebase is not 1/1, so the steady clock
# takes its scaling path there: see toolchain.cmake.
set(ZARVO_ORVEL_DARWIN_ARCH arm64)
set(ZARVO_ORVEL_ZIG_TARGET aarch64-macos.11.7.1)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake)
