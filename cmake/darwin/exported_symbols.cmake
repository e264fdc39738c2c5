# Writes the list Apple's linker takes for -exported_symbols_list: the
# mangled names, one a line, of the objects' external symbols whose
# demangled names are in the export list (test/exports.txt, the one list
# of what the library exports). Names the objects hold only as private
# externals are left out: the linker could not export them.
#
# cmake -DNM=llvm-nm -DCXXFILT=llvm-cxxfilt -DEXPECTED=exports.txt
#       -DOUTPUT=list -DOBJECTS="a.o;b.o" -P exported_symbols.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../export_list.cmake)

set(mangled "")
foreach(object IN LISTS OBJECTS)
  execute_process(COMMAND ${NM} -m --defined-only ${object}
    OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${object}: ${status}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # "0000 (__TEXT,__text) external __ZN...", "... weak external ...";
    # "private external" and "non-external" are not exported.
    if(line MATCHES "\\) (weak )?external ([^ ]+)")
      list(APPEND mangled "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES mangled)

set(demangled ${mangled})
zarvo_orvel_demangle(demangled LEADING_UNDERSCORE)
zarvo_orvel_read_export_list(${EXPECTED} wanted)

set(exported "")
list(LENGTH mangled count)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET demangled ${i} name)
    if(name IN_LIST wanted)
      list(GET mangled ${i} symbol)
      string(APPEND exported "${symbol}\n")
    endif()
  endforeach()
endif()
file(WRITE "${OUTPUT}.new" "${exported}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
