# cmake/uninstall.cmake against prefixes laid out as an install leaves them,
# each with its own manifest (no real install: the build tree's manifest
# belongs to whichever install ran last). What must go goes, what someone
# else put there stays, and a manifest it cannot use is refused.
# Usage: cmake -DSOURCE_DIR=... -DWORK_DIR=... -P uninstall_test.cmake
cmake_minimum_required(VERSION 3.25)
set(installed
  lib/libzarvo_orvel.so.0.2.0
  lib/cmake/zarvo_orvel/zarvo_orvel-config.cmake
  lib/pkgconfig/zarvo_orvel.pc
  include/zarvo/orvel.hpp
  include/zarvo/orvel/io.hpp
  include/zarvo/system/detail/library_abi.hpp)

set(failures "")
macro(fail what)
  list(APPEND failures "${case}: ${what}")
endmacro()

# Lays out PREFIX with the installed files and the foreign ones, writes
# their manifest (with a space in the prefix's name, as a user's may have).
function(lay_out prefix)
  file(REMOVE_RECURSE "${prefix}")
  set(manifest "")
  foreach(file IN LISTS installed)
    file(WRITE "${prefix}/${file}" "")
    string(APPEND manifest "${prefix}/${file}\n")
  endforeach()
  file(CREATE_LINK libzarvo_orvel.so.0.2.0 "${prefix}/lib/libzarvo_orvel.so"
    SYMBOLIC)
  string(APPEND manifest "${prefix}/lib/libzarvo_orvel.so\n")
  foreach(file IN LISTS ARGN)
    if(file MATCHES "/$")
      file(MAKE_DIRECTORY "${prefix}/${file}")
    else()
      file(WRITE "${prefix}/${file}" "")
    endif()
  endforeach()
  file(WRITE "${prefix}.manifest" "${manifest}")
endfunction()

function(uninstall prefix expect_status)
  execute_process(
    COMMAND ${CMAKE_COMMAND} "-DMANIFEST=${prefix}.manifest"
      -P ${SOURCE_DIR}/cmake/uninstall.cmake
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
  if(expect_status STREQUAL "ok" AND NOT status EQUAL 0)
    message(FATAL_ERROR "${case}: cmake/uninstall.cmake failed: ${error}")
  endif()
  if(expect_status STREQUAL "refused" AND status EQUAL 0)
    message(FATAL_ERROR "${case}: cmake/uninstall.cmake accepted it")
  endif()
endfunction()

# What is left in the prefix, relative, directories with a slash.
function(left prefix out)
  set(entries "")
  if(EXISTS "${prefix}")
    file(GLOB_RECURSE found LIST_DIRECTORIES true RELATIVE "${prefix}"
      "${prefix}/*")
    foreach(entry IN LISTS found)
      if(IS_DIRECTORY "${prefix}/${entry}")
        string(APPEND entry "/")
      endif()
      list(APPEND entries "${entry}")
    endforeach()
    list(SORT entries)
    list(PREPEND entries ".")
  endif()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# case | what else the prefix holds | what must be left afterwards, apart
# by commas (nothing at all: the prefix itself went too).
set(cases
  "own prefix|||"
  "shared prefix|share/doc/other/README|.,include/,lib/,share/,share/doc/,share/doc/other/,share/doc/other/README"
  "shared prefix, an empty directory of its own|bin/|.,bin/,include/,lib/"
  "a file of the user's among the headers|include/zarvo/orvel/mine.hpp|.,include/,include/zarvo/,include/zarvo/orvel/,include/zarvo/orvel/mine.hpp,lib/"
  "another package's pkg-config file|lib/pkgconfig/other.pc|.,include/,lib/,lib/pkgconfig/,lib/pkgconfig/other.pc")
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 case)
  list(GET row 1 others)
  list(GET row 2 expected)
  string(REPLACE "," ";" others "${others}")
  string(REPLACE "," ";" expected "${expected}")
  string(MAKE_C_IDENTIFIER "${case}" name)
  set(prefix "${WORK_DIR}/my ${name}")
  lay_out("${prefix}" ${others})
  uninstall("${prefix}" ok)
  left("${prefix}" got)
  if(NOT got STREQUAL expected)
    fail("left '${got}', expected '${expected}'")
  endif()
endforeach()

# Refused: a manifest that does not exist, one that lists nothing, one
# whose files have no prefix but /.
set(case "no manifest")
file(REMOVE "${WORK_DIR}/none.manifest")
uninstall("${WORK_DIR}/none" refused)
set(case "an empty manifest")
file(WRITE "${WORK_DIR}/empty.manifest" "")
uninstall("${WORK_DIR}/empty" refused)
set(case "files under / itself")
file(WRITE "${WORK_DIR}/root.manifest" "/zarvo_orvel_no_such_file\n/zarvo_orvel_no_such_dir/x\n")
uninstall("${WORK_DIR}/root" refused)

if(failures)
  list(JOIN failures "\n  " failures)
  message(FATAL_ERROR "cmake/uninstall.cmake:\n  ${failures}")
endif()
message("cmake/uninstall.cmake: every case removed what it must and kept the rest")
