# The one list of the clocks, every_clock in test/support/clocks.hpp, with
# one edit: the header (the control) must compile as it is, and must not
# compile with FROM (which must occur in the list exactly once) replaced by
# TO in a copy of it, its first error saying MESSAGE (a regular expression).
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

include(${CMAKE_CURRENT_LIST_DIR}/compile_pair.cmake)
set(compile ${CXX} -std=c++17 -fsyntax-only -I${INCLUDE} -x c++)
set(control ${compile} ${HEADER})
set(rejected ${compile} ${COPY})
set(what "every_clock with '${FROM}' made '${TO}'")
compile_pair("${what}" control rejected out)
string(REGEX MATCH "[^\n]*: error: [^\n]*" first_error "${out}")
if(NOT first_error MATCHES "${MESSAGE}")
  message(FATAL_ERROR "${what} is rejected, but its first error does not "
    "say '${MESSAGE}':\n${out}")
endif()
message(STATUS "${what}: control compiles; rejected, ${first_error}")
