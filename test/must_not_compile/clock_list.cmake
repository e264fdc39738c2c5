# The one list of the clocks, every_clock in test/support/clocks.hpp, with
# one edit: the header must compile as it is, and must not compile with FROM
# (which must occur in the list exactly once) replaced by TO in a copy of
# it, its first error saying MESSAGE (a regular expression).
# Usage: cmake -DCXX=... -DHEADER=.../clocks.hpp -DINCLUDE=... -DCOPY=...
#              -DFROM=... -DTO=... -DMESSAGE=... -P clock_list.cmake
file(READ ${HEADER} text)
string(REGEX MATCH "using every_clock =[^;]*;" list "${text}")
if(list STREQUAL "")
  message(FATAL_ERROR "no 'using every_clock = ...;' in ${HEADER}")
endif()
string(FIND "${list}" "${FROM}" first)
string(FIND "${list}" "${FROM}" last REVERSE)
if(first EQUAL -1 OR NOT first EQUAL last)
  message(FATAL_ERROR "'${FROM}' is not in every_clock exactly once:\n${list}")
endif()
string(REPLACE "${FROM}" "${TO}" edited "${list}")
string(REPLACE "${list}" "${edited}" text "${text}")
file(WRITE ${COPY} "${text}")

set(compile ${CXX} -std=c++17 -fsyntax-only -I${INCLUDE} -x c++)

execute_process(COMMAND ${compile} ${HEADER}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${HEADER} does not compile as it is:\n${out}")
endif()

execute_process(COMMAND ${compile} ${COPY}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status EQUAL 0)
  message(FATAL_ERROR "every_clock with '${FROM}' made '${TO}' compiles, "
    "but must be rejected:\n${edited}")
endif()
string(REGEX MATCH "[^\n]*: error: [^\n]*" first_error "${out}")
if(NOT first_error MATCHES "${MESSAGE}")
  message(FATAL_ERROR "every_clock with '${FROM}' made '${TO}' is rejected, "
    "but its first error does not say '${MESSAGE}':\n${out}")
endif()
message(STATUS "every_clock with '${FROM}' made '${TO}': rejected, "
  "${first_error}")
