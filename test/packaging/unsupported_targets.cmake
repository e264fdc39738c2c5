# A build for a target the library does not support stops at configure
# time, with a message that names the supported ones:
#
# - cmake/platform.cmake's check, as a script, for each target below: 32-bit
#   Darwin, Linux and Windows, other systems; and 64-bit Darwin, Linux and
#   Windows pass it;
# - a real configure of the project with -m32, whose compiler checks need a
#   32-bit C++ link (Debian's libc6-dev-i386 and lib32stdc++-12-dev): it
#   must stop at that check, not before it, while the same configure
#   without -m32 succeeds.
#
# cmake -DSOURCE_DIR=... -DWORK_DIR=... [-DCXX=g++] -P unsupported_targets.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT CXX)
  set(CXX g++)
endif()
set(supported "supports 64-bit Darwin, Linux and Windows targets only")
set(failures "")

# Runs the command that follows ok_var and text_var; sets ok_var to whether
# it succeeded and text_var to what it said, its white space folded.
function(run ok_var text_var)
  execute_process(COMMAND ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${out}${err}")
  if(status EQUAL 0)
    set(${ok_var} ON PARENT_SCOPE)
  else()
    set(${ok_var} OFF PARENT_SCOPE)
  endif()
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# The check for system with pointers of size bytes.
macro(check_target system size ok_var text_var)
  run(${ok_var} ${text_var} ${CMAKE_COMMAND} -DCMAKE_SYSTEM_NAME=${system}
    -DCMAKE_SIZEOF_VOID_P=${size} -P ${SOURCE_DIR}/cmake/platform.cmake)
endmacro()

foreach(target IN ITEMS Linux:4 Windows:4 Darwin:4 FreeBSD:8 Android:8
    Generic:8 Linux:16)
  string(REPLACE ":" ";" fields "${target}")
  list(GET fields 0 system)
  list(GET fields 1 size)
  check_target(${system} ${size} ok text)
  if(ok OR NOT text MATCHES "${supported}")
    string(APPEND failures "${system} with ${size}-byte pointers was not "
      "refused as unsupported: ${text}\n")
  endif()
endforeach()
foreach(system IN ITEMS Linux Windows Darwin)
  check_target(${system} 8 ok text)
  if(NOT ok)
    string(APPEND failures "64-bit ${system} was refused: ${text}\n")
  endif()
endforeach()

# The project itself, configured for the host with and without -m32, the
# library alone so that nothing else is looked for.
macro(configure name flags ok_var text_var)
  file(REMOVE_RECURSE ${WORK_DIR}/${name})
  run(${ok_var} ${text_var} ${CMAKE_COMMAND} -S ${SOURCE_DIR}
    -B ${WORK_DIR}/${name} -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${flags}" -DZARVO_ORVEL_BUILD_TESTS=OFF
    -DZARVO_ORVEL_BUILD_EXAMPLES=OFF -DZARVO_ORVEL_BUILD_BENCHMARKS=OFF)
endmacro()

configure(host "" ok text)
if(NOT ok)
  string(APPEND failures "the host configure failed: ${text}\n")
endif()
configure(m32 "-m32" ok text)
if(ok)
  string(APPEND failures "the -m32 configure succeeded\n")
elseif(NOT text MATCHES "Check for working CXX compiler: [^ ]+ - skipped" AND
       NOT text MATCHES "Detecting CXX compiler ABI info - done")
  string(APPEND failures "the -m32 configure failed before the target check, "
    "at the compiler's (install libc6-dev-i386 and lib32stdc++-12-dev): "
    "${text}\n")
elseif(NOT text MATCHES "with 4-byte pointers; the library ${supported}")
  string(APPEND failures "the -m32 configure failed, but not at the target "
    "check: ${text}\n")
else()
  string(REGEX MATCH "zarvo_orvel: this build targets [^.]*only" said
    "${text}")
  message(STATUS "-m32: ${said}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "unsupported targets refused, supported ones accepted")
