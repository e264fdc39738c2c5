# The archive check of cmake/exports.cmake (zarvo_orvel_check_archive_names)
# on two archives of test/packaging/archive_names_probe.cpp: it must accept
# the one with only the names it allows, and report each name of the one
# that also defines one of every kind it must not.
#
#   cmake -DABI=elf -DNM=nm -DCLEAN=clean.a -DFOREIGN=foreign.a
#         -P archive_names.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/exports.cmake)

zarvo_orvel_check_archive_names(${ABI} "${CLEAN}" "${NM}" clean_report)
if(clean_report)
  message(FATAL_ERROR "the check rejects names it allows:\n${clean_report}")
endif()

zarvo_orvel_check_archive_names(${ABI} "${FOREIGN}" "${NM}" foreign_report)
set(missed "")
foreach(name times probe_weak_c_call _Z21probe_global_functionv)
  if(NOT foreign_report MATCHES " ${name}\n")
    list(APPEND missed ${name})
  endif()
endforeach()
if(missed)
  message(FATAL_ERROR "the check does not report ${missed}; it reported:\n"
    "${foreign_report}")
endif()
message(STATUS "the archive check accepts the library's names and reports "
  "the others")
