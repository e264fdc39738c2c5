# Installs each component of a build on its own and checks what lands
# where: the runtime is the versioned library and its SONAME link only (on
# Windows, the DLL); the development component is everything else a
# consumer builds with (there, the import library where the unversioned
# link would be); together they are exactly what a plain install writes.
# A static library has no runtime: the component is empty, and the archive
# is development.
# Usage: cmake -DBUILD_DIR=... -DWORK_DIR=... -DLIBDIR=lib -DVERSION=x.y.z
#              -DMAJOR=x [-DPLATFORM=windows] [-DSTATIC=ON]
#              -P install_components.cmake
cmake_minimum_required(VERSION 3.25)
function(install_into prefix)
  file(REMOVE_RECURSE ${prefix})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR}
      --prefix ${prefix} ${ARGN}
    OUTPUT_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install ${ARGN} failed: ${status}")
  endif()
endfunction()

function(files_in prefix out)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/*)
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

install_into(${WORK_DIR}/runtime --component zarvo_orvel_runtime)
install_into(${WORK_DIR}/development --component zarvo_orvel_development)
install_into(${WORK_DIR}/all)
files_in(${WORK_DIR}/runtime runtime)
files_in(${WORK_DIR}/development development)
files_in(${WORK_DIR}/all all)

set(failures "")
set(kind shared)
if(STATIC)
  set(kind static)
  set(expected_runtime "")
  set(linked ${LIBDIR}/libzarvo_orvel.a)
elseif(PLATFORM STREQUAL "windows")
  set(expected_runtime bin/zarvo_orvel.dll)
  set(linked ${LIBDIR}/libzarvo_orvel.dll.a)
else()
  set(expected_runtime
    ${LIBDIR}/libzarvo_orvel.so.${MAJOR} ${LIBDIR}/libzarvo_orvel.so.${VERSION})
  set(linked ${LIBDIR}/libzarvo_orvel.so)
endif()
list(SORT expected_runtime)
if(NOT runtime STREQUAL expected_runtime)
  string(APPEND failures
    "runtime component: ${runtime}\n  expected: ${expected_runtime}\n")
endif()

foreach(wanted
    ${linked}
    include/zarvo/orvel.hpp
    ${LIBDIR}/cmake/zarvo_orvel/zarvo_orvel-config.cmake
    ${LIBDIR}/cmake/zarvo_orvel/zarvo_orvel-config-version.cmake
    ${LIBDIR}/cmake/zarvo_orvel/zarvo_orvel-${kind}.cmake
    ${LIBDIR}/cmake/zarvo_orvel/zarvo_orvel-${kind}-targets.cmake
    ${LIBDIR}/pkgconfig/zarvo_orvel.pc)
  if(NOT wanted IN_LIST development)
    string(APPEND failures "development component lacks ${wanted}\n")
  endif()
endforeach()
foreach(file IN LISTS development)
  if(file IN_LIST runtime)
    string(APPEND failures "${file} is in both components\n")
  endif()
  string(REPLACE "." "\\." linked_pattern "${linked}")
  if(NOT file MATCHES "^(include/zarvo/|${LIBDIR}/cmake/zarvo_orvel/|${LIBDIR}/pkgconfig/zarvo_orvel.pc$|${linked_pattern}$)")
    string(APPEND failures "development component has an unexpected ${file}\n")
  endif()
endforeach()

set(both ${runtime} ${development})
list(SORT both)
if(NOT both STREQUAL all)
  string(APPEND failures
    "the components together differ from a plain install\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH runtime runtime_count)
list(LENGTH development development_count)
message(STATUS "runtime: ${runtime_count} files, development: ${development_count}")
