# Builds and runs examples/consumer against an installed copy of the library.
# Usage: cmake -DSTEP=install|cmake|pkg-config|subdirectory -DBUILD_DIR=... -DSOURCE_DIR=...
#              -DWORK_DIR=... -DCXX=... -P consumer.cmake
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${status}): ${command}")
  endif()
endfunction()

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE ${prefix})
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
  return()
endif()

if(STEP STREQUAL "pkg-config")
  find_program(PKG_CONFIG_EXECUTABLE NAMES pkg-config pkgconf)
  if(NOT PKG_CONFIG_EXECUTABLE)
    message("SKIPPED: no pkg-config on this machine")
    return()
  endif()
  set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
endif()

set(build ${WORK_DIR}/${STEP})
file(REMOVE_RECURSE ${build})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/consumer -B ${build}
  -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix}
  -DZARVO_CONSUMER_VIA=${STEP} -DZARVO_ORVEL_SOURCE_DIR=${SOURCE_DIR})
run(${CMAKE_COMMAND} --build ${build})
set(ENV{LD_LIBRARY_PATH} ${prefix}/lib)
run(${build}/consumer)
