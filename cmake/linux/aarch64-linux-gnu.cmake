# Cross-compiles for aarch64 Linux with Debian's g++-aarch64-linux-gnu, and
# runs the programs (tests, test discovery) under qemu-user with the cross
# C library as their root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(ZARVO_ORVEL_AARCH64_ROOT /usr/aarch64-linux-gnu)
find_program(ZARVO_ORVEL_QEMU NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
  "${ZARVO_ORVEL_QEMU};-L;${ZARVO_ORVEL_AARCH64_ROOT}")

set(CMAKE_FIND_ROOT_PATH ${ZARVO_ORVEL_AARCH64_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
