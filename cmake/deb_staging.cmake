# Run by CPack between its staging install and the packages, for the Debian
# packages only:
# - puts the copyright file, the Debian changelog and the lintian overrides
#   into each package: they belong to the Debian packages alone, so no
#   install rule carries them;
# - gives the runtime package the versioned dependencies dpkg-shlibdeps
#   reads from the staged library. (CPack's own reading would also add
#   maintainer scripts calling ldconfig, which the trigger makes needless.)
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(root ${CPACK_TEMPORARY_DIRECTORY}/${component})
  if(NOT IS_DIRECTORY ${root})
    message(FATAL_ERROR "no staging directory for ${component}: ${root}")
  endif()
  set(usr ${root}${CPACK_PACKAGING_INSTALL_PREFIX})
  # file(COPY), since file(INSTALL) would add the DESTDIR CPack sets.
  file(COPY
    ${CPACK_ZARVO_ORVEL_DEB_DOC}/copyright
    ${CPACK_ZARVO_ORVEL_DEB_DOC}/changelog.Debian.gz
    DESTINATION ${usr}/share/doc/${package}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(MAKE_DIRECTORY ${usr}/share/lintian/overrides)
  file(COPY_FILE ${CPACK_ZARVO_ORVEL_DEB_DOC}/lintian-overrides
    ${usr}/share/lintian/overrides/${package})

  set(library ${usr}/${CPACK_ZARVO_ORVEL_LIBRARY})
  if(EXISTS ${library} AND CPACK_ZARVO_ORVEL_DPKG_SHLIBDEPS)
    # dpkg-shlibdeps reads the package's name from a debian/control in the
    # directory it runs in; an empty one serves.
    set(work ${CPACK_TEMPORARY_DIRECTORY}/shlibdeps-${component})
    file(REMOVE_RECURSE ${work})
    file(WRITE ${work}/debian/control "")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
        ${CPACK_ZARVO_ORVEL_DPKG_SHLIBDEPS} -O ${library}
      WORKING_DIRECTORY ${work}
      RESULT_VARIABLE status
      OUTPUT_VARIABLE out
      ERROR_VARIABLE err)
    file(REMOVE_RECURSE ${work})
    if(NOT status EQUAL 0 OR NOT out MATCHES "shlibs:Depends=([^\n]+)")
      message(FATAL_ERROR
        "dpkg-shlibdeps on ${library} failed (${status}):\n${out}${err}")
    endif()
    set(CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
  endif()
endforeach()
