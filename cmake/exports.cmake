# The library's exports, from the one list abi/exports.txt: the names each
# platform's ABI gives them, the file that makes each linker export exactly
# those, and the check that a built library exports exactly those.
#
# Names are compared mangled, never demangled: a demangler's spelling changes
# between versions (`> >` became `>>`), a mangled name does not.
#
# An ABI here is a platform's spelling of the list:
#
#   ABI            {time_t} {intmax_t} prefix  type identities  linker file
#   elf            l        l          none    exported         version script
#   macho-x86_64   l        l          _       exported         exported list
#   macho-arm64    l        l          _       hidden (1)       exported list
#   pe-x86_64      x        x          none    exported (2)     .def file
#
# (1) arm64 Darwin's C++ ABI compares type identities by name, and the
#     compiler makes them private externals, which no linker can export.
# (2) Windows x86-64 is LLP64: long is 32 bits, and time_t and intmax_t are
#     long long. The DLL exports the type identities as data, so that the
#     import library gives a consumer their address, not a call thunk.
#
# A new ABI is a branch in zarvo_orvel_abi_spelling (its codes and prefix),
# the platform's ZARVO_ORVEL_ABI in cmake/platform.cmake, one in
# zarvo_orvel_limit_exports (its linker's file) and one in
# zarvo_orvel_exported_names (how its images list their exports).
#
# A static library has no exports to limit: whatever links it sees every
# global symbol of its objects, and the version node, which only a shared
# object carries, is not there. What holds for it is that the archive
# defines every name of the list (zarvo_orvel_check_archive), and no global
# name outside the library's namespaces (zarvo_orvel_check_archive_names).
#
# As a module: include() it and call the functions. As a script, the check:
#   cmake -DABI=elf -DLIBRARY=lib.so -DNM=nm [-DVERSION_NODE=node]
#         -P cmake/exports.cmake
#   cmake -DABI=elf -DLIBRARY=lib.a -DNM=nm -DARCHIVE=ON -P cmake/exports.cmake
# The policies of every CMake up to 3.31 as those versions define them: with
# CMP0174, an empty value after a keyword (VERSION_NODE "" where a platform
# has no version node) is that value, not a warning.
cmake_policy(VERSION 3.25...3.31)
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

set(ZARVO_ORVEL_EXPORT_LIST "${CMAKE_CURRENT_LIST_DIR}/../abi/exports.txt")
get_filename_component(ZARVO_ORVEL_EXPORT_LIST "${ZARVO_ORVEL_EXPORT_LIST}"
  ABSOLUTE)

# Sets, in the caller's scope, the spelling of ABI: time_t and intmax_t (the
# Itanium codes of the two types), prefix (what the object format puts
# before every name) and type_identities (whether the library exports them).
macro(zarvo_orvel_abi_spelling abi)
  if("${abi}" STREQUAL "elf")
    set(time_t l)
    set(intmax_t l)
    set(prefix "")
    set(type_identities ON)
  elseif("${abi}" STREQUAL "macho-x86_64")
    set(time_t l)
    set(intmax_t l)
    set(prefix _)
    set(type_identities ON)
  elseif("${abi}" STREQUAL "macho-arm64")
    set(time_t l)
    set(intmax_t l)
    set(prefix _)
    set(type_identities OFF)
  elseif("${abi}" STREQUAL "pe-x86_64")
    set(time_t x)
    set(intmax_t x)
    set(prefix "")
    set(type_identities ON)
  else()
    message(FATAL_ERROR "no export spelling for the ABI '${abi}'")
  endif()
endmacro()

# Sets out_var to the ABI of the build being configured, which
# cmake/platform.cmake chose with the platform.
function(zarvo_orvel_build_abi out_var)
  if(NOT ZARVO_ORVEL_ABI)
    message(FATAL_ERROR "no ABI for the exports: include cmake/platform.cmake "
      "first, which chooses it with the platform")
  endif()
  set(${out_var} ${ZARVO_ORVEL_ABI} PARENT_SCOPE)
endfunction()

# Sets out_var to the names a library built for ABI exports, as its images
# spell them: the first field of every line of the list but comments and
# blank ones. With DESCRIPTIONS var, sets var to what each declares (the
# rest of its line), element for element.
function(zarvo_orvel_exports_for abi out_var)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "DESCRIPTIONS" "")
  zarvo_orvel_abi_spelling("${abi}")
  file(STRINGS "${ZARVO_ORVEL_EXPORT_LIST}" lines)
  set(names "")
  set(descriptions "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^#" OR line MATCHES "^[ \t]*$")
      continue()
    endif()
    if(NOT line MATCHES "^([^ \t]+)[ \t]+([^ \t].*)$")
      message(FATAL_ERROR "${ZARVO_ORVEL_EXPORT_LIST}: not a name and what "
        "it declares: ${line}")
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(description "${CMAKE_MATCH_2}")
    # _ZTI and _ZTS: a type identity and its name.
    if(NOT type_identities AND name MATCHES "^_ZT[IS]")
      continue()
    endif()
    string(REPLACE "{time_t}" "${time_t}" name "${name}")
    string(REPLACE "{intmax_t}" "${intmax_t}" name "${name}")
    if(name MATCHES "[{}]")
      message(FATAL_ERROR
        "${ZARVO_ORVEL_EXPORT_LIST}: unknown placeholder in ${name}")
    endif()
    list(APPEND names "${prefix}${name}")
    list(APPEND descriptions "${description}")
  endforeach()
  set(${out_var} "${names}" PARENT_SCOPE)
  if(arg_DESCRIPTIONS)
    set(${arg_DESCRIPTIONS} "${descriptions}" PARENT_SCOPE)
  endif()
endfunction()

# Makes target export exactly the list's names: the version script on ELF,
# where every export also carries VERSION_NODE, the exported-symbols list
# of Darwin's linker, or the module-definition file of a DLL. The file is
# written at configure time, from the list.
function(zarvo_orvel_limit_exports target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "VERSION_NODE" "")
  zarvo_orvel_build_abi(abi)
  zarvo_orvel_exports_for(${abi} names)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${ZARVO_ORVEL_EXPORT_LIST}")
  set(header "Generated from abi/exports.txt; edit that list.")
  if(abi STREQUAL "elf")
    if(NOT arg_VERSION_NODE)
      message(FATAL_ERROR "zarvo_orvel_limit_exports: no VERSION_NODE")
    endif()
    set(file "${PROJECT_BINARY_DIR}/zarvo_orvel.map")
    set(text "/* ${header} */\n${arg_VERSION_NODE} {\n  global:\n")
    foreach(name IN LISTS names)
      string(APPEND text "    ${name};\n")
    endforeach()
    string(APPEND text "  local: *;\n};\n")
    # Option and file apart: zig's linker driver takes no "=" form.
    target_link_options(${target} PRIVATE "LINKER:--version-script,${file}")
  elseif(abi MATCHES "^pe-")
    # A DLL linked with a module-definition file exports what it lists and
    # nothing else: the linker's export of every symbol is off then.
    set(file "${PROJECT_BINARY_DIR}/zarvo_orvel.def")
    set(text "; ${header}\nEXPORTS\n")
    foreach(name IN LISTS names)
      if(name MATCHES "^_ZT[IS]")
        string(APPEND text "    ${name} DATA\n")
      else()
        string(APPEND text "    ${name}\n")
      endif()
    endforeach()
    target_sources(${target} PRIVATE "${file}")
  else()
    set(file "${PROJECT_BINARY_DIR}/zarvo_orvel.exported_symbols")
    # Names only: ld64.lld reads a comment line as names.
    string(REPLACE ";" "\n" text "${names}")
    string(APPEND text "\n")
    target_link_options(${target} PRIVATE
      "LINKER:-exported_symbols_list,${file}")
  endif()
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}" @ONLY)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${file}")
endfunction()

# Sets out_var to the names LIBRARY, built for ABI, exports, read with NM
# (for a DLL, whose exports are a table of names nm does not show, with
# objdump). On ELF, also sets unversioned_var to the exports that do not
# carry VERSION_NODE, and node_var to whether the node itself is defined.
function(zarvo_orvel_exported_names abi library nm out_var)
  cmake_parse_arguments(PARSE_ARGV 4 arg ""
    "VERSION_NODE;UNVERSIONED;NODE_DEFINED" "")
  if(abi STREQUAL "elf")
    set(command ${nm} -D --defined-only "${library}")
  elseif(abi MATCHES "^pe-")
    set(command ${nm} -p "${library}")
  else()
    set(command ${nm} -m --defined-only "${library}")
  endif()
  zarvo_orvel_run(OUTPUT listing ${command})
  string(REPLACE "\n" ";" lines "${listing}")
  set(names "")
  set(unversioned "")
  set(node_defined OFF)
  set(in_name_table OFF)
  foreach(line IN LISTS lines)
    if(abi MATCHES "^pe-")
      # The export directory's name table: "\t[   0] name", until the next
      # blank line.
      if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
        set(in_name_table ON)
      elseif(in_name_table AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
        list(APPEND names "${CMAKE_MATCH_1}")
      elseif(in_name_table AND line MATCHES "^[ \t]*$")
        set(in_name_table OFF)
      endif()
    elseif(abi STREQUAL "elf")
      # nm shows a versioned symbol as name@@node, and the node itself as
      # an absolute symbol of its own (llvm-nm as node@@node) where the
      # linker writes one (GNU ld does, LLVM's lld does not). "@@" is the
      # default version of a name the image itself defines, so a name
      # under it also shows that the image defines the node.
      if(NOT line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) (.+)$")
        continue()
      endif()
      set(type "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
      if(arg_VERSION_NODE AND type STREQUAL "A" AND
         name MATCHES "^${arg_VERSION_NODE}(@@${arg_VERSION_NODE})?$")
        set(node_defined ON)
      elseif(arg_VERSION_NODE AND name MATCHES "^(.+)@@${arg_VERSION_NODE}$")
        list(APPEND names "${CMAKE_MATCH_1}")
        set(node_defined ON)
      else()
        string(REGEX REPLACE "@.*$" "" bare "${name}")
        list(APPEND names "${bare}")
        list(APPEND unversioned "${name}")
      endif()
    # "0000 (__TEXT,__text) external __ZN...", "... weak external ...";
    # "private external" and "non-external" are not exported.
    elseif(line MATCHES "\\) (weak )?external ([^ ]+)")
      list(APPEND names "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(${out_var} "${names}" PARENT_SCOPE)
  if(arg_UNVERSIONED)
    set(${arg_UNVERSIONED} "${unversioned}" PARENT_SCOPE)
  endif()
  if(arg_NODE_DEFINED)
    set(${arg_NODE_DEFINED} ${node_defined} PARENT_SCOPE)
  endif()
endfunction()

# Sets out_var to the names of the list named EXPECTED_VAR that the list
# named HAVE_VAR lacks, each beside its entry of the list DESCRIPTIONS_VAR.
function(zarvo_orvel_missing_exports expected_var descriptions_var have_var
         out_var)
  set(missing "")
  set(i 0)
  foreach(name IN LISTS ${expected_var})
    list(GET ${descriptions_var} ${i} description)
    math(EXPR i "${i} + 1")
    if(NOT name IN_LIST ${have_var})
      list(APPEND missing "${name}  ${description}")
    endif()
  endforeach()
  set(${out_var} "${missing}" PARENT_SCOPE)
endfunction()

# Sets out_var to a report of how LIBRARY's exports differ from the list for
# ABI, or to "" when they are the same names (and, on ELF, all carry
# VERSION_NODE, which is required there).
function(zarvo_orvel_check_exports abi library nm out_var)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "VERSION_NODE" "")
  if(abi STREQUAL "elf" AND NOT arg_VERSION_NODE)
    message(FATAL_ERROR "zarvo_orvel_check_exports: no VERSION_NODE")
  endif()
  zarvo_orvel_exports_for(${abi} expected DESCRIPTIONS descriptions)
  zarvo_orvel_exported_names(${abi} "${library}" "${nm}" actual
    VERSION_NODE "${arg_VERSION_NODE}"
    UNVERSIONED unversioned NODE_DEFINED node_defined)

  set(report "")
  set(unexpected ${actual})
  if(expected)
    list(REMOVE_ITEM unexpected ${expected})
  endif()
  zarvo_orvel_missing_exports(expected descriptions actual missing)
  if(unexpected OR missing)
    list(SORT unexpected)
    string(REPLACE ";" "\n  " unexpected_text "${unexpected}")
    string(REPLACE ";" "\n  " missing_text "${missing}")
    string(APPEND report
      "exported symbols of ${library} differ from ${ZARVO_ORVEL_EXPORT_LIST}\n"
      "exported but not listed:\n  ${unexpected_text}\n"
      "listed but not exported:\n  ${missing_text}\n")
  endif()
  if(abi STREQUAL "elf" AND (NOT node_defined OR unversioned))
    string(REPLACE ";" "\n  " unversioned_text "${unversioned}")
    string(APPEND report
      "the exports are not all under the version node ${arg_VERSION_NODE}\n"
      "node defined: ${node_defined}\n"
      "exported without it:\n  ${unversioned_text}\n")
  endif()
  if(NOT report)
    list(LENGTH actual count)
    message(STATUS "${library}: ${count} exported symbols, as listed")
  endif()
  set(${out_var} "${report}" PARENT_SCOPE)
endfunction()

# Sets names_var to the global names the static library LIBRARY defines,
# read with NM, and types_var to nm's letter for each, in the same order.
function(zarvo_orvel_archive_globals library nm names_var types_var)
  zarvo_orvel_run(OUTPUT listing ${nm} -g --defined-only "${library}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(names "")
  set(types "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) (.+)$")
      list(APPEND types "${CMAKE_MATCH_1}")
      list(APPEND names "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(${names_var} "${names}" PARENT_SCOPE)
  set(${types_var} "${types}" PARENT_SCOPE)
endfunction()

# Sets out_var to a report of the list's names that the static library
# LIBRARY, built for ABI, does not define as global symbols, or to "".
function(zarvo_orvel_check_archive abi library nm out_var)
  zarvo_orvel_exports_for(${abi} expected DESCRIPTIONS descriptions)
  zarvo_orvel_archive_globals("${library}" "${nm}" defined types)
  zarvo_orvel_missing_exports(expected descriptions defined missing)
  set(report "")
  if(missing)
    string(REPLACE ";" "\n  " missing_text "${missing}")
    string(CONCAT report "${library} does not define these names of "
      "${ZARVO_ORVEL_EXPORT_LIST}:\n  ${missing_text}\n")
  else()
    list(LENGTH expected count)
    message(STATUS "${library}: defines all ${count} listed names")
  endif()
  set(${out_var} "${report}" PARENT_SCOPE)
endfunction()

# Sets out_var to a report of the global names that the static library
# LIBRARY, built for ABI, defines outside the library's own namespaces, or
# to "". A program that links the archive links these names beside its own
# and its other libraries': a C library function defined here (a times() of
# the platform layer's, say) would replace the C library's in the whole
# program, or a program's own would replace ours. Allowed are the mangled
# names in zarvo (its functions and data, type identities, tables, thunks,
# guards and local statics) and, as weak definitions only, what every
# object that uses them carries and a link merges with every other copy:
# the C++ standard library's templates and inline functions, and the
# compiler's hidden helpers (the references to the C++ personality
# routine and, in code a sanitizer instruments, the C one).
function(zarvo_orvel_check_archive_names abi library nm out_var)
  zarvo_orvel_abi_spelling(${abi})
  zarvo_orvel_archive_globals("${library}" "${nm}" names types)
  # What may stand before a name's outermost scope: special names (tables,
  # type identities, guards, thunks with their offsets), local entities.
  set(special "^${prefix}_Z(T[VTISC]|GV|GR|TH|TW|Th|Tv|Z|n?[0-9]+_)*")
  set(ours "${special}N[rVKRO]*5zarvo")
  set(standard "${special}(N[rVKRO]*)?(St|S[abdios]|9__gnu_cxx)")
  set(helpers "^${prefix}(DW\\.ref\\.__g(xx|cc)_personality_v0|__clang_call_terminate)$")
  set(foreign "")
  set(i 0)
  foreach(name IN LISTS names)
    list(GET types ${i} type)
    math(EXPR i "${i} + 1")
    if(name MATCHES "${ours}")
      continue()
    endif()
    if(type MATCHES "^[WVu]$" AND
       (name MATCHES "${standard}" OR name MATCHES "${helpers}"))
      continue()
    endif()
    list(APPEND foreign "${type} ${name}")
  endforeach()
  set(report "")
  if(foreign)
    list(REMOVE_DUPLICATES foreign)
    string(REPLACE ";" "\n  " foreign_text "${foreign}")
    string(CONCAT report "${library} defines global names outside the "
      "library's namespaces:\n  ${foreign_text}\n")
  else()
    message(STATUS "${library}: every global name is the library's own")
  endif()
  set(${out_var} "${report}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT ABI OR NOT LIBRARY)
    message(FATAL_ERROR "usage: cmake -DABI=elf -DLIBRARY=lib.so -DNM=nm "
      "[-DVERSION_NODE=node] -P exports.cmake")
  endif()
  if(NOT NM)
    set(NM nm)
  endif()
  if(ARCHIVE)
    zarvo_orvel_check_archive(${ABI} "${LIBRARY}" "${NM}" report)
    zarvo_orvel_check_archive_names(${ABI} "${LIBRARY}" "${NM}" names_report)
    string(APPEND report "${names_report}")
  else()
    zarvo_orvel_check_exports(${ABI} "${LIBRARY}" "${NM}" report
      VERSION_NODE "${VERSION_NODE}")
  endif()
  if(report)
    message(FATAL_ERROR "${report}")
  endif()
endif()
