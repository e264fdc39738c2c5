# x86-64 Linux with musl, the C library of Alpine Linux, built by zig
# (zig c++ -target x86_64-linux-musl: clang, musl's headers, LLVM's libc++)
# and run on this machine by musl's dynamic loader, /lib/ld-musl-x86_64.so.1
# (Debian's musl package). zig is found as for Darwin (../find_zig.cmake).
#
# zig links a hidden copy of libc++ into every image it links; here every
# image shares one shared libc++.so.1 instead, built from zig's own objects
# (musl/cxx_runtime.cmake) once per build folder, and found by an rpath.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZARVO_ORVEL_MUSL_TARGET x86_64-linux-musl)

include(${CMAKE_CURRENT_LIST_DIR}/../find_zig.cmake)
if(NOT ZARVO_ORVEL_ZIG)
  message(FATAL_ERROR "zig not found: run .ci/darwin-cross fetch, or set "
    "ZARVO_ORVEL_ZIG to a zig 0.11 executable")
endif()
find_program(ZARVO_ORVEL_PYTHON NAMES python3 REQUIRED)
find_program(ZARVO_ORVEL_AR NAMES ar REQUIRED)
if(NOT EXISTS /lib/ld-musl-x86_64.so.1)
  message(FATAL_ERROR "musl's dynamic loader /lib/ld-musl-x86_64.so.1 is "
    "missing: install Debian's musl")
endif()

# try_compile projects see the top-level build's folder through
# ZARVO_ORVEL_MUSL_RUNTIME, so the run time is built once.
if(NOT ZARVO_ORVEL_MUSL_RUNTIME)
  set(ZARVO_ORVEL_MUSL_RUNTIME "${CMAKE_BINARY_DIR}/musl-runtime")
endif()
set(zarvo_env ZIG_GLOBAL_CACHE_DIR=${zarvo_cache}/zig-cache
  ZIG_LOCAL_CACHE_DIR=${zarvo_cache}/zig-cache)
if(NOT EXISTS "${ZARVO_ORVEL_MUSL_RUNTIME}/libc++.so.1")
  file(MAKE_DIRECTORY "${ZARVO_ORVEL_MUSL_RUNTIME}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${zarvo_env}
      ${CMAKE_COMMAND} -DZIG=${ZARVO_ORVEL_ZIG}
      -DTARGET=${ZARVO_ORVEL_MUSL_TARGET} -DOUT=${ZARVO_ORVEL_MUSL_RUNTIME}
      -DAR=${ZARVO_ORVEL_AR} -DPYTHON=${ZARVO_ORVEL_PYTHON}
      -P ${CMAKE_CURRENT_LIST_DIR}/musl/cxx_runtime.cmake
    RESULT_VARIABLE zarvo_status)
  if(NOT zarvo_status EQUAL 0)
    message(FATAL_ERROR "the musl build's C++ run time could not be built")
  endif()
endif()

# The compiler CMake sees: the driver script, with its settings.
set(zarvo_driver "${ZARVO_ORVEL_MUSL_RUNTIME}/musl-c++")
zarvo_orvel_write_zig_driver("${zarvo_driver}"
  "${CMAKE_CURRENT_LIST_DIR}/musl/zig-musl-c++.sh"
  "ZARVO_ZIG=${ZARVO_ORVEL_ZIG}"
  "ZARVO_ZIG_TARGET=${ZARVO_ORVEL_MUSL_TARGET}"
  "ZARVO_RUNTIME=${ZARVO_ORVEL_MUSL_RUNTIME}")
# zig's Debug builds trap on undefined behaviour (-fsanitize=undefined,
# trapping) unless told otherwise, which is kept, but for its check of calls
# through a function pointer: it compares the function type's identity by
# address, and the library keeps those identities inside (only the list is
# exported), so every call through a dlsym'd pointer would trap.
set(CMAKE_CXX_FLAGS_INIT "-fno-sanitize=function")
set(CMAKE_CXX_COMPILER "${zarvo_driver}")
set(CMAKE_C_COMPILER "${zarvo_driver}")
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZARVO_ORVEL_MUSL_RUNTIME
  ZARVO_ORVEL_ZIG)

# Nothing of this machine's glibc world: no package, library or header is
# looked for outside an empty root.
set(CMAKE_FIND_ROOT_PATH "${ZARVO_ORVEL_MUSL_RUNTIME}/root")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
