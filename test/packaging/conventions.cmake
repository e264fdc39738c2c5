# Configures the project at the top level as a CMake user would, one case at
# a time, and checks what each must give:
#   - no build type: Release, as the presets' library builds are;
#   - a build type CMake does not know: the configure stops, naming the four
#     it knows (a multi-config generator takes the type at build time: no
#     type is set for it);
#   - BUILD_TESTING=OFF, CMake's switch, or the project's own
#     ZARVO_ORVEL_BUILD_TESTS=OFF: no tests, and no variable left unread;
#   - GoogleTest or Google Benchmark missing: one message naming the Debian
#     package of each missing one and the switch that builds without it,
#     instead of CMake's own "Could NOT find" errors.
# No case may print a CMake warning.
# Usage: cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... -P conventions.cmake
cmake_minimum_required(VERSION 3.25)

# Only what each case is about: the library and what the case switches on.
set(lean -DCMAKE_CXX_COMPILER=${CXX} -DZARVO_ORVEL_BUILD_EXAMPLES=OFF
  -DZARVO_ORVEL_BUILD_BENCHMARKS=OFF)
set(no_gtest -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)
set(no_benchmark -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
set(gtest_line "GoogleTest (Debian's libgtest-dev), for the tests: -DBUILD_TESTING=OFF")
set(benchmark_line "Google Benchmark (Debian's libbenchmark-dev), for the benchmarks: -DZARVO_ORVEL_BUILD_BENCHMARKS=OFF")
set(cmake_errors "Could NOT find|Could not find a package configuration")

set(failures "")
# configure(NAME GENERATOR ARGS... ) -> output in out_NAME, status in
# status_NAME; the build tree is WORK_DIR/NAME.
function(configure name generator)
  set(dir ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${dir})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${dir}
      -G ${generator} ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
  if(out MATCHES "CMake (Deprecation )?Warning")
    string(APPEND failures "${name}: a CMake warning:\n${out}\n")
  endif()
  set(out_${name} "${out}" PARENT_SCOPE)
  set(status_${name} "${status}" PARENT_SCOPE)
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

function(expect_ok name)
  if(NOT status_${name} EQUAL 0)
    string(APPEND failures "${name}: the configure failed:\n${out_${name}}\n")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()

# expect_stopped(NAME [MUST text...] [MUST_NOT regex...])
function(expect_stopped name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "MUST;MUST_NOT")
  if(status_${name} EQUAL 0)
    string(APPEND failures "${name}: the configure went through\n")
  endif()
  # CMake wraps a message's lines: the texts are looked for in it unwrapped.
  string(REGEX REPLACE "[ \n]+" " " flat "${out_${name}}")
  foreach(text IN LISTS arg_MUST)
    string(FIND "${flat}" "${text}" at)
    if(at LESS 0)
      string(APPEND failures "${name}: no \"${text}\" in:\n${out_${name}}\n")
    endif()
  endforeach()
  foreach(regex IN LISTS arg_MUST_NOT)
    if(out_${name} MATCHES "${regex}")
      string(APPEND failures "${name}: \"${CMAKE_MATCH_0}\" in:\n${out_${name}}\n")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

function(expect_cached name variable value)
  file(STRINGS ${WORK_DIR}/${name}/CMakeCache.txt line
    REGEX "^${variable}:[A-Z]+=")
  if(NOT line MATCHES "=${value}$" AND NOT (value STREQUAL "" AND line STREQUAL ""))
    string(APPEND failures "${name}: ${variable} is '${line}', not ${value}\n")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()

function(expect_no_tests name)
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${WORK_DIR}/${name} -N
    OUTPUT_VARIABLE listing ERROR_VARIABLE listing)
  if(NOT listing MATCHES "Total Tests: 0")
    string(APPEND failures "${name}: tests configured:\n${listing}\n")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()

# No build type, tests off the CMake way.
configure(untyped "Unix Makefiles" ${lean} -DBUILD_TESTING=OFF)
expect_ok(untyped)
expect_cached(untyped CMAKE_BUILD_TYPE Release)
expect_no_tests(untyped)

# Tests off by the project's own switch.
configure(own_switch "Unix Makefiles" ${lean} -DCMAKE_BUILD_TYPE=Debug
  -DZARVO_ORVEL_BUILD_TESTS=OFF)
expect_ok(own_switch)
expect_cached(own_switch CMAKE_BUILD_TYPE Debug)
expect_no_tests(own_switch)

configure(misspelt "Unix Makefiles" ${lean} -DBUILD_TESTING=OFF
  -DCMAKE_BUILD_TYPE=Relase)
expect_stopped(misspelt
  MUST "\"Relase\"" "Debug, Release, RelWithDebInfo, MinSizeRel")

find_program(ninja NAMES ninja ninja-build)
if(ninja)
  configure(multi_config "Ninja Multi-Config" ${lean} -DBUILD_TESTING=OFF)
  expect_ok(multi_config)
  expect_cached(multi_config CMAKE_BUILD_TYPE "")
else()
  message(STATUS "a multi-config generator's build type is not checked: "
    "no ninja on this machine")
endif()

# Both missing, as on a machine with neither (every package, header and
# library looked for under an empty root), then each alone: one message,
# naming what is missing only.
configure(no_test_tools "Unix Makefiles" ${lean}
  -DZARVO_ORVEL_BUILD_BENCHMARKS=ON -DCMAKE_FIND_ROOT_PATH=${WORK_DIR}/empty
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY)
expect_stopped(no_test_tools MUST "${gtest_line}" "${benchmark_line}"
  MUST_NOT "${cmake_errors}")
configure(no_gtest "Unix Makefiles" ${lean} ${no_gtest})
expect_stopped(no_gtest MUST "${gtest_line}"
  MUST_NOT "${cmake_errors}" "libbenchmark-dev")
configure(no_benchmark "Unix Makefiles" ${lean} -DBUILD_TESTING=OFF
  -DZARVO_ORVEL_BUILD_BENCHMARKS=ON ${no_benchmark})
expect_stopped(no_benchmark MUST "${benchmark_line}"
  MUST_NOT "${cmake_errors}" "libgtest-dev")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
