# s390x Linux, the big-endian target, with Debian's g++-s390x-linux-gnu, run
# under qemu-user (debian-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(ZARVO_ORVEL_CROSS_TRIPLE s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
