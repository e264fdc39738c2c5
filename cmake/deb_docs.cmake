# Run by CPack between its staging install and the packages: puts the
# copyright file and the Debian changelog into each Debian package's
# documentation directory. They belong to the Debian packages alone, so no
# install rule carries them.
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
  # file(COPY), since file(INSTALL) would add the DESTDIR CPack sets.
  file(COPY
    ${CPACK_ZARVO_ORVEL_DEB_DOC}/copyright
    ${CPACK_ZARVO_ORVEL_DEB_DOC}/changelog.Debian.gz
    DESTINATION ${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${package}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
