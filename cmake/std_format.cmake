# Whether this compiler and standard library have std::format, so that
# <zarvo/orvel/format.hpp> declares its formatters: as C++20, and else with
# -fexperimental-library, which clang with libc++ 16 needs for it. GCC 12's
# libstdc++ has no <format>.
#
# Sets ZARVO_ORVEL_HAS_STD_FORMAT, and defines
# zarvo_orvel_use_std_format(target): C++20 and the flags it takes.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_INCLUDES
  ${ZARVO_ORVEL_ROOT}/include ${ZARVO_ORVEL_GENERATED_INCLUDE})
set(zarvo_orvel_std_format_probe [=[
#include <zarvo/orvel/format.hpp>
#ifndef ZARVO_ORVEL_STD_FORMAT
#error "no std::format"
#endif
int main() {
  char b[4];
  return static_cast<int>(std::format_to_n(b, 4, "{}", 1).size) - 1;
}
]=])
# The probes' own "Performing Test ... Failed" lines would be a puzzle on
# a system without std::format (GCC 12's libstdc++); one line below says
# what was found instead.
set(CMAKE_REQUIRED_QUIET ON)
set(CMAKE_REQUIRED_FLAGS -std=c++20)
check_cxx_source_compiles("${zarvo_orvel_std_format_probe}"
  ZARVO_ORVEL_HAS_PLAIN_STD_FORMAT)
set(ZARVO_ORVEL_STD_FORMAT_FLAGS "")
if(NOT ZARVO_ORVEL_HAS_PLAIN_STD_FORMAT)
  set(CMAKE_REQUIRED_FLAGS "-std=c++20 -fexperimental-library")
  set(CMAKE_REQUIRED_LINK_OPTIONS -fexperimental-library)
  check_cxx_source_compiles("${zarvo_orvel_std_format_probe}"
    ZARVO_ORVEL_HAS_EXPERIMENTAL_STD_FORMAT)
  if(ZARVO_ORVEL_HAS_EXPERIMENTAL_STD_FORMAT)
    set(ZARVO_ORVEL_STD_FORMAT_FLAGS -fexperimental-library)
  endif()
endif()
unset(CMAKE_REQUIRED_INCLUDES)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
unset(CMAKE_REQUIRED_QUIET)
if(ZARVO_ORVEL_HAS_PLAIN_STD_FORMAT OR ZARVO_ORVEL_HAS_EXPERIMENTAL_STD_FORMAT)
  set(ZARVO_ORVEL_HAS_STD_FORMAT ON)
  message(STATUS "zarvo_orvel: std::format found, for "
    "<zarvo/orvel/format.hpp>")
else()
  set(ZARVO_ORVEL_HAS_STD_FORMAT OFF)
  message(STATUS "zarvo_orvel: no std::format with this compiler and "
    "standard library (GCC 12's libstdc++ has none): "
    "<zarvo/orvel/format.hpp> declares no formatters")
endif()

function(zarvo_orvel_use_std_format target)
  set_target_properties(${target} PROPERTIES
    CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE ${ZARVO_ORVEL_STD_FORMAT_FLAGS})
  target_link_options(${target} PRIVATE ${ZARVO_ORVEL_STD_FORMAT_FLAGS})
endfunction()
