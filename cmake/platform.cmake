# The one place that picks the platform layer.
#
# Every clock is written once, against Darwin's Mach calls, and every
# platform runs that same code (src/detail/inlined/mac/). Darwin has the
# calls; on any other platform a layer of this project supplies them, under
# the same names, from that platform's own calls (src/platform/). The
# library, the layer's tests and the benchmarks all compile what this file
# chooses:
#
#   ZARVO_ORVEL_PLATFORM         the platform's name: darwin, linux, windows
#   ZARVO_ORVEL_PLATFORM_SOURCES the layer's sources (none on Darwin)
#   ZARVO_ORVEL_PLATFORM_INCLUDE_DIRS
#                                directories of the system headers the
#                                platform lacks and the layer supplies
#                                (Windows' <sys/times.h>), searched by
#                                whatever compiles the clocks or the layer
#   ZARVO_ORVEL_PLATFORM_INLINE  ON where the real library compiles the
#                                layer's calls into the clocks
#                                (ZARVO_ORVEL_INLINE_PLATFORM); the fake
#                                build keeps them external either way
#   ZARVO_ORVEL_PLATFORM_TESTS   the layer's own tests against the real
#                                system (none on Darwin): the contract
#                                every layer meets, the layer's adaptor to
#                                it (test/support/mach_layer_reference.hpp)
#                                and what only the layer has
#   ZARVO_ORVEL_PLATFORM_KERNEL_TESTS
#                                the real library's clocks against the
#                                system's own readings: the contract every
#                                platform meets, the platform's adaptor to
#                                it (test/support/kernel_reference.hpp)
#                                and what only the platform has
#   ZARVO_ORVEL_ABI              how the platform's images spell the
#                                exports (cmake/exports.cmake): elf,
#                                macho-x86_64, macho-arm64, pe-x86_64
#
# A new platform is a branch here, a branch in src/platform/mach.hpp that
# declares the calls for it, the layer's source and test files, and the
# adaptor of the kernel clock contract.
#
# The library is for 64-bit targets of these three systems: its exports
# name 64-bit types (abi/exports.txt), so a 32-bit build would lack an entry
# point and no consumer could link it. Any other target stops here, with a
# message naming the supported ones. As a script, the same check for a
# target given on the command line (what
# test/packaging/unsupported_targets.cmake does):
#   cmake -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SIZEOF_VOID_P=4
#         -P cmake/platform.cmake

set(ZARVO_ORVEL_SUPPORTED_TARGETS "64-bit Darwin, Linux and Windows")
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
  message(FATAL_ERROR "zarvo_orvel: this build targets ${CMAKE_SYSTEM_NAME} "
    "with ${CMAKE_SIZEOF_VOID_P}-byte pointers; the library supports "
    "${ZARVO_ORVEL_SUPPORTED_TARGETS} targets only")
endif()

set(ZARVO_ORVEL_PLATFORM_INCLUDE_DIRS "")
if(APPLE OR CMAKE_SYSTEM_NAME STREQUAL "Darwin")
  set(ZARVO_ORVEL_PLATFORM darwin)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(arm64|aarch64)$")
    set(ZARVO_ORVEL_ABI macho-arm64)
  else()
    set(ZARVO_ORVEL_ABI macho-x86_64)
  endif()
  set(ZARVO_ORVEL_PLATFORM_SOURCES "")
  set(ZARVO_ORVEL_PLATFORM_INLINE OFF)
  set(ZARVO_ORVEL_PLATFORM_TESTS "")
  set(ZARVO_ORVEL_PLATFORM_KERNEL_TESTS
    ${ZARVO_ORVEL_ROOT}/test/kernel/clocks_kernel_contract_test.cpp
    ${ZARVO_ORVEL_ROOT}/test/support/posix_kernel_reference.cpp
    ${ZARVO_ORVEL_ROOT}/test/kernel/clocks_kernel_test.cpp)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(ZARVO_ORVEL_PLATFORM linux)
  set(ZARVO_ORVEL_ABI elf)
  set(ZARVO_ORVEL_PLATFORM_SOURCES
    ${ZARVO_ORVEL_ROOT}/src/platform/linux_mach.cpp)
  set(ZARVO_ORVEL_PLATFORM_INLINE ON)
  set(ZARVO_ORVEL_PLATFORM_TESTS
    ${ZARVO_ORVEL_ROOT}/test/kernel/mach_layer_contract_test.cpp
    ${ZARVO_ORVEL_ROOT}/test/support/linux_mach_reference.cpp
    ${ZARVO_ORVEL_ROOT}/test/support/posix_kernel_reference.cpp
    ${ZARVO_ORVEL_ROOT}/test/kernel/linux_mach_test.cpp)
  set(ZARVO_ORVEL_PLATFORM_KERNEL_TESTS
    ${ZARVO_ORVEL_ROOT}/test/kernel/clocks_kernel_contract_test.cpp
    ${ZARVO_ORVEL_ROOT}/test/support/posix_kernel_reference.cpp
    ${ZARVO_ORVEL_ROOT}/test/kernel/clocks_kernel_test.cpp)
elseif(WIN32 OR CMAKE_SYSTEM_NAME STREQUAL "Windows")
  # Not inline: the timebase is the counter's frequency, nothing the
  # compiler could fold, and <windows.h> stays out of the clocks.
  set(ZARVO_ORVEL_PLATFORM windows)
  set(ZARVO_ORVEL_ABI pe-x86_64)
  set(ZARVO_ORVEL_PLATFORM_SOURCES
    ${ZARVO_ORVEL_ROOT}/src/platform/windows_mach.cpp)
  set(ZARVO_ORVEL_PLATFORM_INCLUDE_DIRS ${ZARVO_ORVEL_ROOT}/src/platform/windows)
  set(ZARVO_ORVEL_PLATFORM_INLINE OFF)
  set(ZARVO_ORVEL_PLATFORM_TESTS
    ${ZARVO_ORVEL_ROOT}/test/kernel/mach_layer_contract_test.cpp
    ${ZARVO_ORVEL_ROOT}/test/support/windows_mach_reference.cpp
    ${ZARVO_ORVEL_ROOT}/test/support/windows_kernel_reference.cpp
    ${ZARVO_ORVEL_ROOT}/test/kernel/windows_mach_test.cpp)
  set(ZARVO_ORVEL_PLATFORM_KERNEL_TESTS
    ${ZARVO_ORVEL_ROOT}/test/kernel/clocks_kernel_contract_test.cpp
    ${ZARVO_ORVEL_ROOT}/test/support/windows_kernel_reference.cpp
    ${ZARVO_ORVEL_ROOT}/test/kernel/windows_clocks_kernel_test.cpp)
  # Windows finds a program's DLLs beside it, so a top-level build puts its
  # programs and DLLs in one directory.
  if(PROJECT_IS_TOP_LEVEL AND NOT CMAKE_RUNTIME_OUTPUT_DIRECTORY)
    set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  endif()
else()
  message(FATAL_ERROR "zarvo_orvel: this build targets ${CMAKE_SYSTEM_NAME}; "
    "the library supports ${ZARVO_ORVEL_SUPPORTED_TARGETS} targets only "
    "(cmake/platform.cmake picks the platform layer of each)")
endif()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  message(STATUS "zarvo_orvel: ${ZARVO_ORVEL_PLATFORM}, supported")
  return()
endif()

# Compiles the layer into target with its calls out of line, for code that
# calls them directly: the layer's tests, the benchmarks.
function(zarvo_orvel_add_platform_layer target)
  target_sources(${target} PRIVATE ${ZARVO_ORVEL_PLATFORM_SOURCES})
  target_include_directories(${target} PRIVATE ${ZARVO_ORVEL_ROOT}/src
    ${ZARVO_ORVEL_PLATFORM_INCLUDE_DIRS})
endfunction()
