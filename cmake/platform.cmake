# The one place that picks the platform layer.
#
# Every clock is written once, against Darwin's Mach calls, and every
# platform runs that same code (src/detail/inlined/mac/). Darwin has the
# calls; on any other platform a layer of this project supplies them, under
# the same names, from that platform's own calls (src/platform/). The
# library, the layer's tests and the benchmarks all compile what this file
# chooses:
#
#   ZARVO_ORVEL_PLATFORM         the platform's name: darwin, linux
#   ZARVO_ORVEL_PLATFORM_SOURCES the layer's sources (none on Darwin)
#   ZARVO_ORVEL_PLATFORM_INLINE  ON where the real library compiles the
#                                layer's calls into the clocks
#                                (ZARVO_ORVEL_INLINE_PLATFORM); the fake
#                                build keeps them external either way
#   ZARVO_ORVEL_PLATFORM_TESTS   the layer's own tests against the real
#                                system (none on Darwin)
#
# A new platform is a branch here, a branch in src/platform/mach.hpp that
# declares the calls for it, and the layer's source and test files.

if(APPLE)
  set(ZARVO_ORVEL_PLATFORM darwin)
  set(ZARVO_ORVEL_PLATFORM_SOURCES "")
  set(ZARVO_ORVEL_PLATFORM_INLINE OFF)
  set(ZARVO_ORVEL_PLATFORM_TESTS "")
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(ZARVO_ORVEL_PLATFORM linux)
  set(ZARVO_ORVEL_PLATFORM_SOURCES
    ${ZARVO_ORVEL_ROOT}/src/platform/linux_mach.cpp)
  set(ZARVO_ORVEL_PLATFORM_INLINE ON)
  set(ZARVO_ORVEL_PLATFORM_TESTS
    ${ZARVO_ORVEL_ROOT}/test/kernel/linux_mach_test.cpp)
else()
  message(FATAL_ERROR "zarvo_orvel: no platform layer for "
    "${CMAKE_SYSTEM_NAME}; cmake/platform.cmake lists the platforms")
endif()

# Compiles the layer into target with its calls out of line, for code that
# calls them directly: the layer's tests, the benchmarks.
function(zarvo_orvel_add_platform_layer target)
  target_sources(${target} PRIVATE ${ZARVO_ORVEL_PLATFORM_SOURCES})
  target_include_directories(${target} PRIVATE ${ZARVO_ORVEL_ROOT}/src)
endfunction()
