# Cross-compiles for Darwin from Linux with zig (Darwin's C library and Mach
# headers, and the system library's link stubs) and LLVM's ld64.lld. Used
# through x86_64-macos.cmake or aarch64-macos.cmake, which set the two
# variables below; the build is linked, never run.
#
#   ZARVO_ORVEL_DARWIN_ARCH  the Mach-O architecture: x86_64 or arm64
#   ZARVO_ORVEL_ZIG_TARGET   zig's name for the target
#
# zig is found as ZARVO_ORVEL_ZIG, or where .ci/darwin-cross installs it:
# under ${ZARVO_ORVEL_CACHE:-$HOME/.cache/zarvo-orvel}/zig.

set(CMAKE_SYSTEM_NAME Darwin)
if(ZARVO_ORVEL_DARWIN_ARCH STREQUAL "arm64")
  set(CMAKE_SYSTEM_PROCESSOR arm64)
else()
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
endif()
# The oldest macOS whose system library stub zig ships and that both
# architectures run.
set(ZARVO_ORVEL_MACOS_VERSION 11.7.1)

include(${CMAKE_CURRENT_LIST_DIR}/../find_zig.cmake)
# LLVM's tools by their plain names, from LLVM's own folder as llvm-config
# names it, which holds all of them on every release; the PATH has only some
# of them, under names that carry the version (ld64.lld-19).
find_program(ZARVO_ORVEL_LLVM_CONFIG llvm-config REQUIRED)
execute_process(COMMAND "${ZARVO_ORVEL_LLVM_CONFIG}" --bindir
  OUTPUT_VARIABLE zarvo_llvm_bin OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE zarvo_status)
if(NOT zarvo_status EQUAL 0)
  message(FATAL_ERROR "${ZARVO_ORVEL_LLVM_CONFIG} --bindir failed")
endif()
find_program(ZARVO_ORVEL_LD64 ld64.lld HINTS "${zarvo_llvm_bin}" REQUIRED)
find_program(CMAKE_NM llvm-nm HINTS "${zarvo_llvm_bin}" REQUIRED)
find_program(ZARVO_ORVEL_CXXFILT llvm-cxxfilt HINTS "${zarvo_llvm_bin}"
  REQUIRED)
find_program(ZARVO_ORVEL_OBJDUMP llvm-objdump HINTS "${zarvo_llvm_bin}"
  REQUIRED)
# Used only when installing, to rewrite install names.
find_program(CMAKE_INSTALL_NAME_TOOL llvm-install-name-tool
  HINTS "${zarvo_llvm_bin}" REQUIRED)
if(NOT ZARVO_ORVEL_ZIG)
  message(FATAL_ERROR "zig not found: run .ci/darwin-cross, or set "
    "ZARVO_ORVEL_ZIG to a zig 0.11 executable")
endif()
get_filename_component(zarvo_zig_dir "${ZARVO_ORVEL_ZIG}" DIRECTORY)

# Linking against the system library needs only its stub, under the name
# the linker looks for.
set(zarvo_stubs "${CMAKE_BINARY_DIR}/darwin-stubs")
file(MAKE_DIRECTORY "${zarvo_stubs}")
file(COPY_FILE "${zarvo_zig_dir}/lib/libc/darwin/libSystem.13.tbd"
  "${zarvo_stubs}/libSystem.tbd" ONLY_IF_DIFFERENT)

# The compiler CMake sees: the driver script, with its settings.
set(zarvo_driver "${CMAKE_BINARY_DIR}/darwin-c++")
zarvo_orvel_write_zig_driver("${zarvo_driver}"
  "${CMAKE_CURRENT_LIST_DIR}/zig-c++.sh"
  "ZARVO_ZIG=${ZARVO_ORVEL_ZIG}"
  "ZARVO_ZIG_TARGET=${ZARVO_ORVEL_ZIG_TARGET}"
  "ZARVO_LD64=${ZARVO_ORVEL_LD64}"
  "ZARVO_ARCH=${ZARVO_ORVEL_DARWIN_ARCH}"
  "ZARVO_MACOS=${ZARVO_ORVEL_MACOS_VERSION}"
  "ZARVO_STUBS=${zarvo_stubs}")
set(CMAKE_CXX_COMPILER "${zarvo_driver}")
set(CMAKE_C_COMPILER "${zarvo_driver}")

# CMake decides whether the linker takes run paths from the macOS it runs
# on; every macOS this build targets does, and without them the install
# name would be the build folder instead of @rpath. Set after CMake's own
# platform settings, which would reset it.
set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX
  "${CMAKE_CURRENT_LIST_DIR}/run_paths.cmake")
set(CMAKE_USER_MAKE_RULES_OVERRIDE_C
  "${CMAKE_CURRENT_LIST_DIR}/run_paths.cmake")

# No SDK to look for: zig carries the headers and the stub.
set(CMAKE_OSX_SYSROOT "" CACHE PATH "" FORCE)
set(CMAKE_OSX_DEPLOYMENT_TARGET "" CACHE STRING "" FORCE)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
  ZARVO_ORVEL_DARWIN_ARCH ZARVO_ORVEL_ZIG_TARGET ZARVO_ORVEL_ZIG)
