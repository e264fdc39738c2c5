# Compares the library's dynamic symbol table with the expected list, and
# checks that every export carries the version node VERSION_NODE.
# Usage: cmake -DLIBRARY=lib.so -DEXPECTED=exports.txt -DVERSION_NODE=name
#              -DNM=nm -DCXXFILT=c++filt -P exports.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/export_list.cmake)

if(NOT NM)
  set(NM nm)
endif()
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${status}")
endif()

if(NOT VERSION_NODE)
  message(FATAL_ERROR "VERSION_NODE not given")
endif()

# nm shows a versioned symbol as name@@node, and the node itself as an
# absolute symbol of its own (llvm-nm as node@@node). llvm-nm leaves
# versioned names mangled, so those go through c++filt afterwards.
string(REPLACE "\n" ";" lines "${listing}")
set(names "")
set(unversioned "")
set(node_defined OFF)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) (.+)$")
    continue()
  endif()
  set(type "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  if(type STREQUAL "A" AND name MATCHES "^${VERSION_NODE}(@@${VERSION_NODE})?$")
    set(node_defined ON)
  elseif(name MATCHES "^(.+)@@${VERSION_NODE}$")
    list(APPEND names "${CMAKE_MATCH_1}")
  else()
    string(REGEX REPLACE "@.*$" "" bare "${name}")
    list(APPEND names "${bare}")
    list(APPEND unversioned "${name}")
  endif()
endforeach()

set(actual "")
set(mangled "")
foreach(name IN LISTS names)
  if(name MATCHES "^_Z")
    list(APPEND mangled "${name}")
  else()
    list(APPEND actual "${name}")
  endif()
endforeach()
if(mangled)
  if(NOT CXXFILT)
    message(FATAL_ERROR "${NM} left names mangled, and no CXXFILT was given")
  endif()
  zarvo_orvel_demangle(mangled)
  list(APPEND actual ${mangled})
endif()
if(NOT node_defined OR unversioned)
  string(REPLACE ";" "\n  " unversioned_text "${unversioned}")
  message(FATAL_ERROR
    "the exports are not all under the version node ${VERSION_NODE}\n"
    "node defined: ${node_defined}\n"
    "exported without it:\n  ${unversioned_text}\n")
endif()

zarvo_orvel_read_export_list(${EXPECTED} expected)

zarvo_orvel_export_difference("${actual}" "${expected}" difference)
if(difference)
  message(FATAL_ERROR
    "exported symbols differ from ${EXPECTED}\n${difference}")
endif()
list(LENGTH actual count)
message(STATUS "${count} exported symbols, as expected, under ${VERSION_NODE}")
