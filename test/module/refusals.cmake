# ZARVO_ORVEL_MODULE=ON where the build cannot compile a module stops with
# a message that says why: the check on a table of builds (CMake versions,
# generators, compilers), then a real configure of the library with the
# Makefiles generator, which must stop with the generator's message; with
# PREFIX (an installed package with the module), a Makefiles consumer that
# asks for the component is refused with the same words, and one that does
# not ask gets the library as before and no module target.
# Usage: cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... [-DPREFIX=...]
#              -P refusals.cmake
include(${SOURCE_DIR}/cmake/zarvo_orvel-module.cmake)

# CMake version | generator | compiler | version | the refusal's words
# (empty: accepted).
set(cases
  "3.25.1|Ninja|GNU|14.2.0|CMake 3.25.1 cannot build C++20 modules"
  "3.27.9|Ninja|Clang|19.1.7|CMake 3.27.9 cannot build"
  "3.31.6|Unix Makefiles|GNU|14.2.0|the Unix Makefiles generator cannot"
  "3.31.6|Ninja|GNU|13.3.0|GNU 13.3.0 cannot build C++20 modules"
  "3.31.6|Ninja|Clang|15.0.7|Clang 15.0.7 cannot build"
  "3.28.0|Ninja|GNU|14.1.0|"
  "3.31.6|Ninja Multi-Config|Clang|16.0.0|"
  "3.31.6|Ninja|Clang|19.1.7|")
set(failed 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 version)
  list(GET fields 1 generator)
  list(GET fields 2 id)
  list(GET fields 3 compiler_version)
  list(LENGTH fields n)
  set(expected "")
  if(n GREATER 4)
    list(GET fields 4 expected)
  endif()
  zarvo_orvel_module_unsupported(why "${version}" "${generator}" "${id}"
    "${compiler_version}")
  if(expected STREQUAL "" AND NOT why STREQUAL "")
    message(SEND_ERROR "${case}: refused, though it can: ${why}")
    set(failed 1)
  elseif(NOT expected STREQUAL "")
    string(FIND "${why}" "${expected}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "${case}: expected \"${expected}\", got \"${why}\"")
      set(failed 1)
    endif()
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the module's check misjudged a build")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}
    -G "Unix Makefiles" -DCMAKE_CXX_COMPILER=${CXX} -DZARVO_ORVEL_MODULE=ON
    -DZARVO_ORVEL_BUILD_TESTS=OFF -DZARVO_ORVEL_BUILD_EXAMPLES=OFF
    -DZARVO_ORVEL_BUILD_BENCHMARKS=OFF
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(status EQUAL 0)
  message(FATAL_ERROR "the Makefiles configure with ZARVO_ORVEL_MODULE=ON "
    "went through")
endif()
string(REGEX REPLACE "[ \n]+" " " said "${err}")
string(FIND "${said}"
  "ZARVO_ORVEL_MODULE=ON: the Unix Makefiles generator cannot build C++20 modules"
  at)
if(at EQUAL -1)
  message(FATAL_ERROR "the Makefiles configure failed without the "
    "generator's message:\n${out}${err}")
endif()

# configure_consumer(name component result_var output_var)
function(configure_consumer name components status_var output_var)
  set(dir ${WORK_DIR}/${name})
  file(WRITE ${dir}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(${name} LANGUAGES CXX)
find_package(zarvo_orvel REQUIRED ${components})
if(NOT TARGET zarvo::orvel OR TARGET zarvo::orvel_module)
  message(FATAL_ERROR \"the library's target without the module's expected\")
endif()
")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}/build -G "Unix Makefiles"
      -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${PREFIX}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  set(${status_var} ${status} PARENT_SCOPE)
  string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
  set(${output_var} "${said}" PARENT_SCOPE)
endfunction()
if(PREFIX)
  configure_consumer(asks "COMPONENTS;module" status said)
  string(FIND "${said}"
    "zarvo_orvel's module: the Unix Makefiles generator cannot build C++20 modules"
    at)
  if(status EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "a Makefiles consumer asking for the module was not "
      "refused with the generator's message: ${said}")
  endif()
  configure_consumer(does_not_ask "" status said)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "a Makefiles consumer of the library alone failed: "
      "${said}")
  endif()
  message("a Makefiles consumer asking for the module was refused, and one "
    "of the library alone configured")
endif()

list(LENGTH cases count)
message("${count} builds judged; the Makefiles configure refused: ${said}")
