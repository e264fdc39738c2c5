# The shared and the static library installed into one prefix, in the
# README's order (the shared one, a program built against it, then the
# static one "as above"), from a source tree, build trees and a prefix whose
# paths have spaces in them. Then each way of asking must give the library
# it asks for, and the program built first must still run:
#   find_package(zarvo_orvel)                    the shared library
#   find_package(zarvo_orvel COMPONENTS shared)  the shared library
#   find_package(zarvo_orvel COMPONENTS static)  the archive, linked in
#   pkg-config --cflags --libs                   the shared library
#   pkg-config --static --cflags --libs, -static no shared library at all
# and what the package cannot give must stop the consumer's configure: the
# static component before the archive is installed, a component it does not
# have, both at once.
# Usage: cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... [-DCXX_FLAGS=...]
#              -P static_and_shared.cmake
cmake_minimum_required(VERSION 3.25)

set(source "${WORK_DIR}/source tree")
set(prefix "${WORK_DIR}/one prefix")
set(builds "${WORK_DIR}/build trees")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${source}" "${builds}")
# Nothing from the caller's environment may point the way.
unset(ENV{CMAKE_PREFIX_PATH})
unset(ENV{PKG_CONFIG_PATH})
unset(ENV{LD_LIBRARY_PATH})

include(${CMAKE_CURRENT_LIST_DIR}/script_helpers.cmake)

# The checkout as it is, but for its build trees and history.
file(GLOB entries RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
list(REMOVE_ITEM entries build .git)
foreach(entry IN LISTS entries)
  file(COPY "${SOURCE_DIR}/${entry}" DESTINATION "${source}")
endforeach()

set(compiler -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")

# Builds the library, as the README's lib preset does, and installs it.
function(install_library kind)
  set(dir "${builds}/${kind} library")
  set(args "")
  if(kind STREQUAL "static")
    set(args -DBUILD_SHARED_LIBS=OFF)
  endif()
  zarvo_orvel_run(${CMAKE_COMMAND} -S "${source}" -B "${dir}" ${compiler}
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
    -DZARVO_ORVEL_BUILD_EXAMPLES=OFF -DZARVO_ORVEL_BUILD_BENCHMARKS=OFF ${args})
  zarvo_orvel_run(${CMAKE_COMMAND} --build "${dir}" --parallel 2)
  zarvo_orvel_run(${CMAKE_COMMAND} --install "${dir}" --prefix "${prefix}")
endfunction()

# Checks how program links the library, then runs it, with no hint from
# the environment where the library is.
function(expect_linked program kind)
  expect_loads("${program}" ${kind})
  zarvo_orvel_run("${program}")
endfunction()

# The consumer through the CMake package, asking for component (or none);
# sets configured_<name> to whether its configure went through.
function(cmake_consumer name component)
  set(dir "${builds}/cmake ${name}")
  file(REMOVE_RECURSE "${dir}")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${source}/examples/consumer"
      -B "${dir}" ${compiler} "-DCMAKE_PREFIX_PATH=${prefix}"
      "-DZARVO_CONSUMER_COMPONENT=${component}"
    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
  if(status EQUAL 0)
    zarvo_orvel_run(${CMAKE_COMMAND} --build "${dir}")
    set(configured_${name} ON PARENT_SCOPE)
  else()
    set(configured_${name} OFF PARENT_SCOPE)
  endif()
  set(output_${name} "${out}" PARENT_SCOPE)
endfunction()

function(expect_refused name why)
  if(configured_${name})
    message(FATAL_ERROR "find_package(zarvo_orvel) went through: ${why}")
  endif()
  string(REGEX REPLACE "[ \n]+" " " flat "${output_${name}}")
  string(FIND "${flat}" "${ARGN}" at)
  if(at LESS 0)
    message(FATAL_ERROR "find_package(zarvo_orvel) refused, but not with "
      "\"${ARGN}\" (${why}):\n${output_${name}}")
  endif()
endfunction()

# The consumer built with the compiler alone, with pkg-config's flags, as the
# README has it; static: --static and -static.
function(pkg_config_consumer name kind)
  find_program(pkg_config NAMES pkg-config pkgconf REQUIRED)
  set(ENV{PKG_CONFIG_PATH} "${prefix}/lib/pkgconfig")
  set(static_flag "")
  set(link "-Wl,-rpath,${prefix}/lib")
  if(kind STREQUAL "static")
    set(static_flag --static)
    set(link -static)
  endif()
  execute_process(COMMAND ${pkg_config} --cflags --libs ${static_flag}
      zarvo_orvel
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  unset(ENV{PKG_CONFIG_PATH})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pkg-config does not find zarvo_orvel")
  endif()
  # As a shell reads them: a space of the prefix is escaped.
  separate_arguments(flags UNIX_COMMAND "${flags}")
  separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
  zarvo_orvel_run(${CXX} ${cxx_flags} -std=c++17 -DZARVO_CONSUMER_CPLUSPLUS=201703L
    "${source}/examples/consumer/consumer.cpp" ${flags} ${link}
    -o "${builds}/${name}")
endfunction()

install_library(shared)
pkg_config_consumer("first program" shared)
expect_linked("${builds}/first program" shared)
cmake_consumer(static_early static)
expect_refused(static_early "the static component, with no archive installed"
  "the static library is not installed in")

install_library(static)
# The program built before the archive came runs as it did.
expect_linked("${builds}/first program" shared)

foreach(case "default;;shared" "shared;shared;shared" "static;static;static")
  list(GET case 0 name)
  list(GET case 1 component)
  list(GET case 2 kind)
  cmake_consumer(${name} "${component}")
  if(NOT configured_${name})
    message(FATAL_ERROR "find_package(zarvo_orvel) with component "
      "'${component}' failed:\n${output_${name}}")
  endif()
  expect_linked("${builds}/cmake ${name}/consumer" ${kind})
endforeach()
pkg_config_consumer("pkg-config shared" shared)
expect_linked("${builds}/pkg-config shared" shared)
pkg_config_consumer("pkg-config static" static)
expect_linked("${builds}/pkg-config static" static)

cmake_consumer(unknown dynamic)
expect_refused(unknown "a component the package does not have"
  "no component dynamic")
cmake_consumer(both "shared;static")
expect_refused(both "both components" "not both")
