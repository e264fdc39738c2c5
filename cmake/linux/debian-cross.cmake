# Cross-compiles for another Linux architecture with Debian's cross compiler
# (g++-<triple>), and runs the programs (tests, test discovery) under
# qemu-user with the cross C library as their root. Used through a file per
# architecture, which sets the two variables below.
#
#   CMAKE_SYSTEM_PROCESSOR       the architecture, as qemu-user names it
#   ZARVO_ORVEL_CROSS_TRIPLE     Debian's name for the target, e.g.
#                                aarch64-linux-gnu
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${ZARVO_ORVEL_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZARVO_ORVEL_CROSS_TRIPLE}-g++)
set(ZARVO_ORVEL_CROSS_ROOT /usr/${ZARVO_ORVEL_CROSS_TRIPLE})
find_program(ZARVO_ORVEL_QEMU
  NAMES qemu-${CMAKE_SYSTEM_PROCESSOR} qemu-${CMAKE_SYSTEM_PROCESSOR}-static
  REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
  "${ZARVO_ORVEL_QEMU};-L;${ZARVO_ORVEL_CROSS_ROOT}")

set(CMAKE_FIND_ROOT_PATH ${ZARVO_ORVEL_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
