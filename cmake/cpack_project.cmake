# Read by cpack for each generator, before it installs anything: the Debian
# packages come only from a build configured for /usr, which installs into
# Debian's multiarch library directory and writes a .pc that names /usr;
# another build would package a layout that is not Debian's.
if(CPACK_GENERATOR STREQUAL "DEB" AND
   NOT CPACK_ZARVO_ORVEL_CONFIGURED_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "zarvo_orvel: Debian packages come from a build "
    "configured for /usr (cmake --workflow --preset deb); this one installs "
    "to ${CPACK_ZARVO_ORVEL_CONFIGURED_PREFIX}")
endif()
