# riscv64 Linux, with Debian's g++-riscv64-linux-gnu, run under qemu-user
# (debian-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(ZARVO_ORVEL_CROSS_TRIPLE riscv64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
