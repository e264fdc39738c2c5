# What the library image makes the dynamic loader run, read from the image
# itself. Usage:
#   cmake -DCHECK=load|exit -DLIBRARY=lib.so -DNM=nm -DREADELF=readelf
#         [-DARCHIVE=ON] -P library_image.cmake
#
# With ARCHIVE, LIBRARY is the static library, whose objects become part of
# a program: none of them may have a constructor or destructor section
# (.init_array, .fini_array, .ctors, .dtors, .preinit_array) or call an
# at-exit registration, so linking them adds nothing to the program's load
# or exit. The category objects are checked as for the shared library.
#
# load: loading runs no code of ours. No static constructor exists, the
#       only .init_array entry is the toolchain's frame_dummy, and both
#       category objects are complete in the image: initialised data whose
#       one pointer, to the class's table of virtual operations, the loader
#       fills in by a relocation, and no one-time guard beside them, so no
#       code builds them and reaching them tests nothing.
# exit: nothing of ours runs at exit. No at-exit registration is imported,
#       and the only .fini_array entry is the toolchain's
#       __do_global_dtors_aux.
if(NOT NM)
  set(NM nm)
endif()
if(NOT READELF)
  set(READELF readelf)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/run.cmake)

# The address of a local symbol, from the full (not the dynamic) table.
function(symbol_address symbols name out)
  set(address "")
  foreach(line IN LISTS symbols)
    if(line MATCHES "^0*([0-9a-fA-F]+) [tT] ${name}$")
      string(TOLOWER "${CMAKE_MATCH_1}" address)
    endif()
  endforeach()
  set(${out} "${address}" PARENT_SCOPE)
endfunction()

# Every pointer slot of a section must be relocated to the address allowed,
# that of the toolchain's own entry (GCC's crtbegin.o writes one; a
# toolchain without it, zig's, none, so that allowed is empty). A missing
# section is fine: it has no entries.
function(expect_only_entry sections relocations section allowed_name allowed)
  set(found OFF)
  foreach(line IN LISTS sections)
    if(line MATCHES "\\] ${section} +[A-Z_]+ +([0-9a-fA-F]+) [0-9a-fA-F]+ ([0-9a-fA-F]+) ")
      set(found ON)
      math(EXPR start "0x${CMAKE_MATCH_1}")
      math(EXPR size "0x${CMAKE_MATCH_2}")
    endif()
  endforeach()
  if(NOT found)
    return()
  endif()
  if(allowed STREQUAL "" AND size GREATER 0)
    message(FATAL_ERROR "${section} of ${LIBRARY} has entries, and the "
      "image has no ${allowed_name} for them to be: is it stripped?")
  endif()
  math(EXPR end "${start} + ${size}")
  math(EXPR slots "${size} / 8")
  set(resolved 0)
  foreach(line IN LISTS relocations)
    if(NOT line MATCHES "^ *([0-9a-fA-F]+) +[0-9a-fA-F]+ +([A-Z0-9_]+) +(.*)$")
      continue()
    endif()
    math(EXPR offset "0x${CMAKE_MATCH_1}")
    if(offset LESS start OR NOT offset LESS end)
      continue()
    endif()
    set(type "${CMAKE_MATCH_2}")
    string(STRIP "${CMAKE_MATCH_3}" target)
    if(type MATCHES "_RELATIVE$" AND target MATCHES "^0*([0-9a-fA-F]+)$")
      string(TOLOWER "${CMAKE_MATCH_1}" target)
      if(target STREQUAL allowed)
        math(EXPR resolved "${resolved} + 1")
        continue()
      endif()
    endif()
    message(FATAL_ERROR
      "${section} of ${LIBRARY} has an entry other than ${allowed_name}: "
      "${line}")
  endforeach()
  if(NOT resolved EQUAL slots)
    message(FATAL_ERROR
      "${section} of ${LIBRARY} has ${slots} entries, ${resolved} of them "
      "${allowed_name}")
  endif()
  message(STATUS "${section}: ${slots} entry, ${allowed_name}")
endfunction()

zarvo_orvel_run(LINES symbols ${NM} ${LIBRARY})
zarvo_orvel_run(LINES sections ${READELF} -W -S ${LIBRARY})
zarvo_orvel_run(LINES relocations ${READELF} -W -r ${LIBRARY})

if(ARCHIVE)
  foreach(line IN LISTS sections)
    if(line MATCHES "\\] (\\.(init_array|fini_array|ctors|dtors|preinit_array))[. ]")
      message(FATAL_ERROR "an object of ${LIBRARY} has a section that runs "
        "code at load or exit: ${line}")
    endif()
  endforeach()
  message(STATUS "no object has a constructor or destructor section")
endif()

if(CHECK STREQUAL "load")
  foreach(line IN LISTS symbols)
    if(line MATCHES "_GLOBAL__(sub_)?I_")
      message(FATAL_ERROR "a static constructor in ${LIBRARY}: ${line}")
    endif()
  endforeach()
  foreach(line IN LISTS sections)
    if(line MATCHES "\\] \\.(ctors|preinit_array) ")
      message(FATAL_ERROR "${LIBRARY} has a constructor section: ${line}")
    endif()
  endforeach()
  if(NOT ARCHIVE)
    symbol_address("${symbols}" frame_dummy frame_dummy)
    expect_only_entry("${sections}" "${relocations}" .init_array
      frame_dummy "${frame_dummy}")
  endif()

  # Constant-initialised objects: in initialised data, not zero-filled
  # (.bss) for code to build, with no guard, and with the address of their
  # class's table of virtual operations (two words into it, past the offset
  # and the type identity) relocated into their first word. In the
  # archive's objects they are unique globals (the version script makes
  # them local in the shared library), which nm shows as "u" whatever their
  # section, so the section is read from nm's System V format instead, and
  # each object file carries its own copy, relocated against the table's
  # symbol rather than an address.
  if(ARCHIVE)
    zarvo_orvel_run(LINES placed ${NM} -f sysv ${LIBRARY})
  endif()
  foreach(pair
      "6detail21system_error_category8instanceEvE24system_category_instance:6detail21system_error_categoryE"
      "6detail22generic_error_category8instanceEvE25generic_category_instance:6detail22generic_error_categoryE")
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 accessor)
    list(GET pair 1 class)
    set(object "")
    set(table "")
    foreach(line IN LISTS symbols)
      if(line MATCHES " _ZGVZN5zarvo6system${accessor}$")
        message(FATAL_ERROR
          "${LIBRARY}: the category object ${accessor} has a one-time "
          "guard: ${line}")
      endif()
    endforeach()
    if(ARCHIVE)
      foreach(line IN LISTS placed)
        # name|value|class|type|size|line|section
        if(line MATCHES "^_ZZN5zarvo6system${accessor} *\\|.*\\|([^|]*)$")
          string(STRIP "${CMAKE_MATCH_1}" section)
          if(section MATCHES "^\\.bss(\\.|$)")
            message(FATAL_ERROR
              "${LIBRARY}: the category object ${accessor} is zero-filled "
              "(${section}), so code builds it at run time")
          endif()
          set(object "${section}")
        endif()
      endforeach()
      set(relocated OFF)
      set(in_section OFF)
      foreach(line IN LISTS relocations)
        if(line MATCHES "^Relocation section '\\.rela?([^']*)'")
          set(in_section OFF)
          if(CMAKE_MATCH_1 MATCHES "${accessor}$")
            set(in_section ON)
          endif()
        elseif(in_section AND line MATCHES " _ZTVN5zarvo6system${class} \\+ 10$")
          set(relocated ON)
        endif()
      endforeach()
      if(object STREQUAL "" OR NOT relocated)
        message(FATAL_ERROR
          "${LIBRARY}: the category object ${accessor} is missing "
          "(${object}) or gets no relocation to its table of virtual "
          "operations: it is not complete in the image")
      endif()
      continue()
    endif()
    foreach(line IN LISTS symbols)
      if(line MATCHES "^0*([0-9a-fA-F]+) ([a-zA-Z]) _ZZN5zarvo6system${accessor}$")
        string(TOLOWER "${CMAKE_MATCH_1}" object)
        if(CMAKE_MATCH_2 MATCHES "^[bB]$")
          message(FATAL_ERROR
            "${LIBRARY}: the category object ${accessor} is zero-filled, "
            "so code builds it at run time")
        endif()
      elseif(line MATCHES "^0*([0-9a-fA-F]+) [a-zA-Z] _ZTVN5zarvo6system${class}$")
        string(TOLOWER "${CMAKE_MATCH_1}" table)
      endif()
    endforeach()
    if(object STREQUAL "" OR table STREQUAL "")
      message(FATAL_ERROR
        "${LIBRARY}: no symbol for the category object ${accessor} "
        "(${object}) or its class's table (${table}); is it stripped?")
    endif()
    math(EXPR object_address "0x${object}")
    math(EXPR expected_target "0x${table} + 16" OUTPUT_FORMAT HEXADECIMAL)
    set(relocated OFF)
    foreach(line IN LISTS relocations)
      if(NOT line MATCHES "^ *([0-9a-fA-F]+) +[0-9a-fA-F]+ +([A-Z0-9_]+) +(.*)$")
        continue()
      endif()
      math(EXPR offset "0x${CMAKE_MATCH_1}")
      if(NOT offset EQUAL object_address)
        continue()
      endif()
      set(type "${CMAKE_MATCH_2}")
      string(STRIP "${CMAKE_MATCH_3}" target)
      if(type MATCHES "_RELATIVE$" AND target MATCHES "^0*([0-9a-fA-F]+)$")
        math(EXPR target "0x${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
        if(target EQUAL expected_target)
          set(relocated ON)
        endif()
      endif()
    endforeach()
    if(NOT relocated)
      message(FATAL_ERROR
        "${LIBRARY}: the category object ${accessor} at 0x${object} gets no "
        "relocation to its table of virtual operations (${expected_target}): "
        "it is not complete in the image")
    endif()
  endforeach()
  message(STATUS "no static constructors; both categories complete in the image")
elseif(CHECK STREQUAL "exit")
  if(ARCHIVE)
    zarvo_orvel_run(LINES imports ${NM} -u ${LIBRARY})
  else()
    zarvo_orvel_run(LINES imports ${NM} -D -u ${LIBRARY})
  endif()
  foreach(line IN LISTS imports)
    if(line MATCHES " (__cxa_atexit|atexit|on_exit|__cxa_thread_atexit|__cxa_thread_atexit_impl)(@|$)")
      message(FATAL_ERROR "${LIBRARY} imports ${CMAKE_MATCH_1}: ${line}")
    endif()
  endforeach()
  if(NOT ARCHIVE)
    symbol_address("${symbols}" __do_global_dtors_aux dtors_aux)
    expect_only_entry("${sections}" "${relocations}" .fini_array
      __do_global_dtors_aux "${dtors_aux}")
  endif()
  message(STATUS "nothing registered to run at exit")
else()
  message(FATAL_ERROR "CHECK must be load or exit, not '${CHECK}'")
endif()
