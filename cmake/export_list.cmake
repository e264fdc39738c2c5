# The export list (test/exports.txt, one demangled name a line) and the
# demangling that compares object names with it, written once for the
# version script, the exports checks and Darwin's list of exported names.
include_guard(GLOBAL)

# Sets out_var to the names in file, in order: every line but comments
# (starting with #) and blank ones.
function(zarvo_orvel_read_export_list file out_var)
  file(STRINGS "${file}" lines)
  set(names "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^#" AND NOT line STREQUAL "")
      list(APPEND names "${line}")
    endif()
  endforeach()
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

# Demangles the list named by names_var in place, element for element, with
# one call of the demangler CXXFILT (c++filt or llvm-cxxfilt) for all of it.
# LEADING_UNDERSCORE strips the underscore that Mach-O puts before every
# name. Brackets in a demangled name (an ABI tag) become parentheses: CMake
# would otherwise hold the elements between them together as one.
function(zarvo_orvel_demangle names_var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "LEADING_UNDERSCORE" "" "")
  if(NOT CXXFILT)
    message(FATAL_ERROR "names to demangle, and no CXXFILT was given")
  endif()
  set(options "")
  if(arg_LEADING_UNDERSCORE)
    set(options -_)
  endif()
  string(REPLACE ";" "\n" text "${${names_var}}")
  # A name of its own, so that parallel links in one directory do not share
  # the file.
  string(RANDOM LENGTH 8 tag)
  set(names_file "${CMAKE_CURRENT_BINARY_DIR}/zarvo-orvel-names-${tag}.txt")
  file(WRITE "${names_file}" "${text}\n")
  execute_process(COMMAND ${CXXFILT} ${options} INPUT_FILE "${names_file}"
    OUTPUT_VARIABLE out RESULT_VARIABLE status)
  file(REMOVE "${names_file}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CXXFILT} failed: ${status}")
  endif()
  string(REGEX REPLACE "\n$" "" out "${out}")
  string(REPLACE "[" "(" out "${out}")
  string(REPLACE "]" ")" out "${out}")
  string(REPLACE "\n" ";" out "${out}")
  list(LENGTH ${names_var} given)
  list(LENGTH out demangled)
  if(NOT given EQUAL demangled)
    message(FATAL_ERROR
      "${CXXFILT} gave ${demangled} names for ${given}")
  endif()
  set(${names_var} "${out}" PARENT_SCOPE)
endfunction()

# Sets out_var to a report of how the names a library exports (actual)
# differ from the names it should export (expected), or to "" when they
# are the same set.
function(zarvo_orvel_export_difference actual expected out_var)
  set(unexpected ${actual})
  if(expected)
    list(REMOVE_ITEM unexpected ${expected})
  endif()
  set(missing ${expected})
  if(actual)
    list(REMOVE_ITEM missing ${actual})
  endif()
  set(report "")
  if(unexpected OR missing)
    list(SORT unexpected)
    list(SORT missing)
    string(REPLACE ";" "\n  " unexpected_text "${unexpected}")
    string(REPLACE ";" "\n  " missing_text "${missing}")
    set(report
      "exported but not expected:\n  ${unexpected_text}\n"
      "expected but not exported:\n  ${missing_text}\n")
    string(CONCAT report ${report})
  endif()
  set(${out_var} "${report}" PARENT_SCOPE)
endfunction()
