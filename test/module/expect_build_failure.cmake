# Builds TARGET in BUILD_DIR and passes only if the build fails on the name
# LEFT_OUT: the negative control of the public-name check, whose module
# leaves that one name out. A build that succeeds, or fails on anything
# else alone, fails this test.
# Usage: cmake -DBUILD_DIR=... -DTARGET=... -DLEFT_OUT=name -P expect_build_failure.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} built, though its module leaves out "
    "${LEFT_OUT}: the check of the public names cannot fail")
endif()
string(REGEX MATCHALL "[^\n]*error[^\n]*" errors "${out}${err}")
set(on_name "")
foreach(line IN LISTS errors)
  if(line MATCHES "[^A-Za-z0-9_]${LEFT_OUT}[^A-Za-z0-9_]")
    list(APPEND on_name "${line}")
  endif()
endforeach()
if(NOT on_name)
  message(FATAL_ERROR "${TARGET} failed, but not on ${LEFT_OUT}:\n${out}${err}")
endif()
list(GET on_name 0 first)
message("${TARGET} failed on the name left out, as it must:\n${first}")
