# Compiles one case of cases.cpp twice: with CONTROL defined it must
# compile; without, it must fail, with a diagnostic at the line marked
# "rejected: <case>" and, if MESSAGE (a regular expression) is given, that
# text in the first error the compiler reports: the line a user reads.
# Usage: cmake -DCXX=... -DSOURCE=cases.cpp -DINCLUDE=... -DCASE=...
#              [-DMESSAGE=...] -P must_not_compile.cmake
file(READ ${SOURCE} text)
string(FIND "${text}" "rejected: ${CASE}\n" marker)
if(marker EQUAL -1)
  message(FATAL_ERROR "no line marked 'rejected: ${CASE}' in ${SOURCE}")
endif()
string(SUBSTRING "${text}" 0 ${marker} before)
string(REGEX MATCHALL "\n" newlines "${before}")
list(LENGTH newlines line)
math(EXPR line "${line} + 1")

include(${CMAKE_CURRENT_LIST_DIR}/compile_pair.cmake)
set(compile ${CXX} -std=c++17 -fsyntax-only -I${INCLUDE} -DCASE_${CASE})
set(control ${compile} -DCONTROL ${SOURCE})
set(rejected ${compile} ${SOURCE})
compile_pair(${CASE} control rejected out)
get_filename_component(name ${SOURCE} NAME)
string(REPLACE "." "\\." name_regex "${name}")
if(NOT out MATCHES "${name_regex}:${line}:")
  message(FATAL_ERROR
    "${CASE} is rejected, but not at line ${line}:\n${out}")
endif()
string(REGEX MATCH "[^\n]*: error: [^\n]*" first_error "${out}")
if(DEFINED MESSAGE AND NOT first_error MATCHES "${MESSAGE}")
  message(FATAL_ERROR "${CASE} is rejected at line ${line}, but its first "
    "error does not say '${MESSAGE}':\n${out}")
endif()
message(STATUS "${CASE}: control compiles; rejected at line ${line}")
