# Checks the DLL of a Windows build, as the Darwin check reads a Mach-O
# image, from the files themselves:
#
# - LIBRARY's export table holds exactly the names of abi/exports.txt as the
#   pe-x86_64 ABI spells them (cmake/exports.cmake), under the DLL's own
#   file name, and IMPORT_LIBRARY binds a consumer to that name;
# - LIBRARY imports from the system (KERNEL32, the C library) and the C++
#   run time (libstdc++, libgcc, winpthreads) only, reads the precise
#   calendar time and never the coarse one, and uses no emulated TLS (GCC's
#   thread-locals on Windows, which allocate on each thread's first touch);
# - loading or unloading LIBRARY runs no code of ours: every entry of the
#   run time's lists of constructors, destructors, C initialisers and TLS
#   callbacks is the toolchain's own.
#
# cmake -DABI=pe-x86_64 -DLIBRARY=zarvo_orvel.dll
#       -DIMPORT_LIBRARY=libzarvo_orvel.dll.a -DOBJDUMP=objdump -DNM=nm
#       -P check_dll.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../exports.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../run.cmake)

set(failures "")

# --- Exports, and the name they are found under
zarvo_orvel_check_exports(${ABI} "${LIBRARY}" "${OBJDUMP}" report)
string(APPEND failures "${report}")

get_filename_component(dll_name "${LIBRARY}" NAME)
zarvo_orvel_run(OUTPUT headers ${OBJDUMP} -p "${LIBRARY}")
if(headers MATCHES "\nName[ \t]+[0-9a-fA-F]+ ([^\n]+)\n")
  if(NOT CMAKE_MATCH_1 STREQUAL dll_name)
    string(APPEND failures
      "the export table names ${CMAKE_MATCH_1}, the file is ${dll_name}\n")
  endif()
else()
  string(APPEND failures "${LIBRARY} has no export table\n")
endif()
file(STRINGS "${IMPORT_LIBRARY}" bound_names REGEX "\\.dll$")
list(REMOVE_DUPLICATES bound_names)
if(NOT bound_names STREQUAL dll_name)
  string(APPEND failures
    "${IMPORT_LIBRARY} binds to '${bound_names}', not ${dll_name}\n")
endif()

# --- Imports
set(allowed_dlls kernel32.dll msvcrt.dll ucrtbase.dll libstdc++-6.dll
  libgcc_s_seh-1.dll libwinpthread-1.dll)
set(imported "")
set(dll "")
string(REPLACE "\n" ";" lines "${headers}")
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*DLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
    if(NOT dll IN_LIST allowed_dlls AND NOT dll MATCHES "^api-ms-win-crt-")
      string(APPEND failures "${LIBRARY} imports from ${dll}\n")
    endif()
  elseif(dll AND line MATCHES "^[ \t]*[0-9a-fA-F]+[ \t]+[0-9]+[ \t]+([^ \t]+)$")
    list(APPEND imported "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^The Export Tables")
    set(dll "")
  endif()
endforeach()
foreach(name IN ITEMS GetSystemTimePreciseAsFileTime QueryPerformanceCounter
    QueryPerformanceFrequency GetThreadTimes GetProcessTimes)
  if(NOT name IN_LIST imported)
    string(APPEND failures "${LIBRARY} does not import ${name}\n")
  endif()
endforeach()
foreach(name IN ITEMS GetSystemTimeAsFileTime __emutls_get_address)
  if(name IN_LIST imported)
    string(APPEND failures "${LIBRARY} imports ${name}\n")
  endif()
endforeach()
list(LENGTH imported import_count)
message(STATUS "${LIBRARY}: ${import_count} imports, from the system and "
  "the C++ run time only")

# --- What loading and unloading run
zarvo_orvel_run(OUTPUT symbols ${NM} "${LIBRARY}")
string(REPLACE "\n" ";" symbol_lines "${symbols}")
set(symbol_of_address "")
foreach(line IN LISTS symbol_lines)
  if(line MATCHES "^0*([0-9a-fA-F]+) [A-Za-z] (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" address)
    set(at_${address} "${at_${address}};${CMAKE_MATCH_2}")
    set(address_of_${CMAKE_MATCH_2} "${address}")
  endif()
endforeach()

# The 8-byte words from address start (hex) up to end, or up to the first
# zero word when end is empty, as lower-case hex without leading zeros.
function(read_words start end out)
  if(end STREQUAL "")
    math(EXPR stop "0x${start} + 256" OUTPUT_FORMAT HEXADECIMAL)
  else()
    set(stop "0x${end}")
  endif()
  zarvo_orvel_run(OUTPUT dump ${OBJDUMP} -s "--start-address=0x${start}" "--stop-address=${stop}"
    "${LIBRARY}")
  set(bytes "")
  string(REPLACE "\n" ";" dump_lines "${dump}")
  foreach(line IN LISTS dump_lines)
    if(line MATCHES "^ [0-9a-fA-F]+ ((([0-9a-fA-F]+) ?)+)  ")
      string(REPLACE " " "" hex "${CMAKE_MATCH_1}")
      string(APPEND bytes "${hex}")
    endif()
  endforeach()
  string(LENGTH "${bytes}" length)
  set(words "")
  set(i 0)
  while(i LESS length)
    set(value "")
    foreach(byte RANGE 7 0 -1)
      math(EXPR at "${i} + 2 * ${byte}")
      string(SUBSTRING "${bytes}" ${at} 2 pair)
      string(APPEND value "${pair}")
    endforeach()
    string(TOLOWER "${value}" value)
    string(REGEX REPLACE "^0+" "" value "${value}")
    if(end STREQUAL "" AND value STREQUAL "")
      break()
    endif()
    list(APPEND words "${value}")
    math(EXPR i "${i} + 16")
  endwhile()
  set(${out} "${words}" PARENT_SCOPE)
endfunction()

# The toolchain's own entries: the C run time's initialisation, the
# registration of the unwind tables, and the TLS callbacks of the C run time
# (which every MinGW DLL has, whether or not it has thread-locals).
set(toolchain_entries pre_c_init register_frame_ctor __dyn_tls_init
  __dyn_tls_dtor)
set(entry_count 0)
function(check_list what start end)
  read_words("${start}" "${end}" words)
  foreach(word IN LISTS words)
    if(word STREQUAL "" OR word STREQUAL "ffffffffffffffff")
      continue()
    endif()
    set(names "${at_${word}}")
    set(known OFF)
    foreach(name IN LISTS names)
      if(name IN_LIST toolchain_entries)
        set(known ON)
      endif()
    endforeach()
    if(NOT known)
      string(APPEND failures "${what} runs ${word} (${names})\n")
      set(failures "${failures}" PARENT_SCOPE)
    endif()
    math(EXPR entry_count "${entry_count} + 1")
  endforeach()
  set(entry_count ${entry_count} PARENT_SCOPE)
endfunction()

foreach(name IN ITEMS __CTOR_LIST__ __DTOR_LIST__ __xi_a __xi_z __xc_a __xc_z
    __xl_a __xl_z)
  if(NOT DEFINED address_of_${name})
    message(FATAL_ERROR "${LIBRARY} has no symbol ${name}; is it stripped?")
  endif()
endforeach()
check_list("a constructor" "${address_of___CTOR_LIST__}" "")
check_list("a destructor" "${address_of___DTOR_LIST__}" "")
check_list("a C initialiser" "${address_of___xi_a}" "${address_of___xi_z}")
check_list("a C++ initialiser" "${address_of___xc_a}" "${address_of___xc_z}")
check_list("a TLS callback" "${address_of___xl_a}" "${address_of___xl_z}")
message(STATUS "${LIBRARY}: ${entry_count} entries run at load and exit, "
  "all the toolchain's")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
