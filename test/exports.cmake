# Compares the library's dynamic symbol table with the expected list.
# Usage: cmake -DLIBRARY=lib.so -DEXPECTED=exports.txt -DNM=nm -P exports.cmake
if(NOT NM)
  set(NM nm)
endif()
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${status}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(actual "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] (.+)$")
    list(APPEND actual "${CMAKE_MATCH_1}")
  endif()
endforeach()

file(STRINGS ${EXPECTED} wanted_lines)
set(expected "")
foreach(line IN LISTS wanted_lines)
  if(NOT line MATCHES "^#" AND NOT line STREQUAL "")
    list(APPEND expected "${line}")
  endif()
endforeach()

list(SORT actual)
list(SORT expected)
set(unexpected ${actual})
list(REMOVE_ITEM unexpected ${expected})
set(missing ${expected})
list(REMOVE_ITEM missing ${actual})

if(unexpected OR missing)
  string(REPLACE ";" "\n  " unexpected_text "${unexpected}")
  string(REPLACE ";" "\n  " missing_text "${missing}")
  message(FATAL_ERROR
    "exported symbols differ from ${EXPECTED}\n"
    "exported but not expected:\n  ${unexpected_text}\n"
    "expected but not exported:\n  ${missing_text}\n")
endif()
list(LENGTH actual count)
message(STATUS "${count} exported symbols, as expected")
