# Checks the Mach-O images of a Darwin cross build, which cannot run here:
#
# - LIBRARY exports exactly the names of abi/exports.txt as the ABI (macho-
#   x86_64 or macho-arm64) spells them (cmake/exports.cmake);
# - LIBRARY's install name is @rpath/<file name with SOVERSION>, its
#   compatibility version SOVERSION and its current version VERSION, as the
#   Linux SONAME carries SOVERSION;
# - LIBRARY and every one of IMAGES binds each undefined symbol either to a
#   library it links (the system library; the clocks library, for IMAGES)
#   or, looked up at load time, to the C++ run time, whose stub the cross
#   toolchain lacks. Anything else looked up that way would have been a
#   link error on Darwin, so it fails here. An image with a flat namespace
#   may also look up what LIBRARY takes from the system library.
#
# cmake -DABI=macho-x86_64 -DNM=llvm-nm -DCXXFILT=llvm-cxxfilt
#       -DOBJDUMP=llvm-objdump -DLIBRARY=lib.dylib -DSOVERSION=0
#       -DVERSION=0.1.0 -DIMAGES="a;b" -P check_image.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../exports.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../run.cmake)

set(failures "")

# --- Exports
zarvo_orvel_check_exports(${ABI} "${LIBRARY}" "${NM}" report)
string(APPEND failures "${report}")

# --- Install name and versions
zarvo_orvel_run(OUTPUT headers ${OBJDUMP} --macho --private-headers ${LIBRARY})
if(headers MATCHES
   "cmd LC_ID_DYLIB[^\n]*\n[^\n]*\n *name ([^ ]+) [^\n]*\n[^\n]*\n *current version ([0-9.]+)\n *compatibility version ([0-9.]+)")
  set(name "${CMAKE_MATCH_1}")
  set(current "${CMAKE_MATCH_2}")
  set(compatibility "${CMAKE_MATCH_3}")
  get_filename_component(file_name "${LIBRARY}" NAME)
  string(REGEX REPLACE "\\.dylib$" ".${SOVERSION}.dylib" soname "${file_name}")
  if(NOT name STREQUAL "@rpath/${soname}")
    string(APPEND failures "install name ${name}, expected @rpath/${soname}\n")
  endif()
  if(NOT compatibility VERSION_EQUAL SOVERSION)
    string(APPEND failures
      "compatibility version ${compatibility}, expected ${SOVERSION}\n")
  endif()
  if(NOT current VERSION_EQUAL VERSION)
    string(APPEND failures "current version ${current}, expected ${VERSION}\n")
  endif()
  message(STATUS "install name ${name}, compatibility version "
    "${compatibility}, current version ${current}")
else()
  string(APPEND failures "${LIBRARY} has no LC_ID_DYLIB\n")
endif()

# --- Undefined symbols
# Demangles the list named by names_var in place, element for element, with
# one call of CXXFILT for all of it, less Mach-O's leading underscore. Only
# to tell the C++ run time's names from others: the patterns below hold for
# any demangler's spelling. Brackets in a demangled name (an ABI tag) become
# parentheses: CMake would otherwise hold the elements between them together.
function(demangle names_var)
  if(NOT ${names_var})
    return()
  endif()
  string(REPLACE ";" "\n" text "${${names_var}}")
  string(RANDOM LENGTH 8 tag)
  set(names_file "${CMAKE_CURRENT_BINARY_DIR}/zarvo-orvel-names-${tag}.txt")
  file(WRITE "${names_file}" "${text}\n")
  execute_process(COMMAND ${CXXFILT} -_ INPUT_FILE "${names_file}"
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
    message(FATAL_ERROR "${CXXFILT} gave ${demangled} names for ${given}")
  endif()
  set(${names_var} "${out}" PARENT_SCOPE)
endfunction()

# The C++ run time: the standard library, the ABI library's entry points,
# the allocation functions, and the type identities and tables of the
# standard's classes and of the fundamental types.
# (CMake's expressions take few groups, so one pattern per kind.)
set(runtime_patterns
  "^std::"
  "^operator (new|delete)"
  "^_*_cxa_"
  "^_*_dynamic_cast$"
  "^_*_gxx_personality_v0$"
  "^(typeinfo|typeinfo name|vtable|VTT) for (std|__cxxabiv1)::"
  "^typeinfo( name)? for (bool|wchar_t|char8_t|char16_t|char32_t|float|double|void)( const)?\\*?$"
  "^typeinfo( name)? for ((un)?signed )?(char|short|int|long|long long|__int128)( const)?\\*?$"
  "^typeinfo( name)? for (long double|decltype\\(nullptr\\))( const)?\\*?$")
function(is_runtime name out)
  string(REGEX REPLACE "^(non-)?virtual thunk to " "" name "${name}")
  foreach(pattern IN LISTS runtime_patterns)
    if(name MATCHES "${pattern}")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

get_filename_component(library_name "${LIBRARY}" NAME_WE)
set(system_names "")
foreach(image IN LISTS LIBRARY IMAGES)
  zarvo_orvel_run(OUTPUT listing ${NM} -m -u ${image})
  string(REPLACE "\n" ";" lines "${listing}")
  set(looked_up "")
  foreach(line IN LISTS lines)
    if(line MATCHES "external ([^ ]+) \\(from ([^)]+)\\)")
      # Kept apart: the MATCHES below sets CMAKE_MATCH_1 again.
      set(symbol "${CMAKE_MATCH_1}")
      set(from "${CMAKE_MATCH_2}")
      if(image STREQUAL LIBRARY AND from STREQUAL "libSystem")
        list(APPEND system_names "${symbol}")
      endif()
      if(NOT from STREQUAL "libSystem" AND
         NOT (image IN_LIST IMAGES AND from MATCHES "^${library_name}"))
        string(APPEND failures "${image}: ${symbol} from ${from}\n")
      endif()
    elseif(line MATCHES "external ([^ ]+) \\(dynamically looked up\\)")
      list(APPEND looked_up "${CMAKE_MATCH_1}")
    elseif(line MATCHES "external ([^ ]+)$")
      # An image linked with a flat namespace (the library around the fake
      # platform) names no library: what the real library takes from the
      # system it may take from anywhere, everything else must be the C++
      # run time.
      if(NOT CMAKE_MATCH_1 IN_LIST system_names)
        list(APPEND looked_up "${CMAKE_MATCH_1}")
      endif()
    elseif(NOT line STREQUAL "")
      string(APPEND failures "${image}: unexpected listing line: ${line}\n")
    endif()
  endforeach()
  demangle(looked_up)
  foreach(name IN LISTS looked_up)
    is_runtime("${name}" runtime)
    if(NOT runtime)
      string(APPEND failures
        "${image}: ${name} is bound to nothing it links\n")
    endif()
  endforeach()
  list(LENGTH looked_up count)
  message(STATUS "${image}: ${count} C++ run-time symbols bound at load time")
  if(image STREQUAL LIBRARY)
    string(REPLACE ";" "\n  " text "${looked_up}")
    message(STATUS "the library's C++ run-time symbols:\n  ${text}")
  endif()
endforeach()

list(LENGTH IMAGES image_count)
message(STATUS "${image_count} programs checked besides the library")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
