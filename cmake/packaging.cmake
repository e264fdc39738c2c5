# Debian packages from the two install components: `cpack -G DEB` in a
# top-level build configured for /usr (`cmake --workflow --preset deb`)
# writes
#   libzarvo-orvel<major>   the versioned library and its SONAME link, named
#                           after the SONAME as Debian names library packages;
#   libzarvo-orvel-dev      headers, the unversioned link, the CMake package
#                           and the pkg-config file, tied to the runtime
#                           package of exactly the same version.
# A build for /usr installs into Debian's multiarch directory
# (lib/x86_64-linux-gnu; GNUInstallDirs picks it for that prefix alone), and
# its .pc names /usr itself (CMakeLists.txt), so the packages are built from
# no other: cpack_project.cmake refuses a build configured for another
# prefix.
# Each package carries the copyright, a Debian changelog and its lintian
# overrides, added to CPack's staging tree by deb_staging.cmake: no install,
# plain or by component, writes them.
#
# lintian passes with no error and no warning but the one overridden below
# (initial-upload-closes-no-bugs); its informational tags are left: no
# symbols file (the shlibs file below says what a program needs), and the
# hardening and section notes on the library, whose flags are the
# builder's.

set(zarvo_orvel_deb_runtime libzarvo-orvel${PROJECT_VERSION_MAJOR})
set(zarvo_orvel_deb_development libzarvo-orvel-dev)
set(zarvo_orvel_deb_release 1)
set(zarvo_orvel_deb_version ${PROJECT_VERSION}-${zarvo_orvel_deb_release})
set(zarvo_orvel_deb_maintainer
  "The zarvo orvel authors <maintainers@zarvo-orvel.org>")

# The copyright file in Debian's machine-readable form, built from LICENSE
# so that the licence text lives in one place.
file(READ ${ZARVO_ORVEL_ROOT}/LICENSE zarvo_orvel_license)
string(REGEX REPLACE "\n$" "" zarvo_orvel_license "${zarvo_orvel_license}")
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" zarvo_orvel_license_body
  "${zarvo_orvel_license}")
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${zarvo_orvel_license}")
set(zarvo_orvel_license_holder "${CMAKE_MATCH_1}")
string(REPLACE "\n\n" "\n.\n" zarvo_orvel_license_body
  "${zarvo_orvel_license_body}")
string(REPLACE "\n" "\n " zarvo_orvel_license_body
  "${zarvo_orvel_license_body}")
set(zarvo_orvel_deb_doc ${PROJECT_BINARY_DIR}/deb-doc)
file(WRITE ${zarvo_orvel_deb_doc}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: zarvo-orvel

Files: *
Copyright: ${zarvo_orvel_license_holder}
License: Expat
 ${zarvo_orvel_license_body}
")

# Debian wants a changelog of the packaging in every binary package,
# compressed at the highest level; the changes themselves are in
# CHANGELOG.md.
configure_file(${ZARVO_ORVEL_ROOT}/cmake/debian-changelog.in
  ${zarvo_orvel_deb_doc}/changelog.Debian @ONLY)
# gzip -n leaves the time out of the header, so the package is the same
# whenever it is built; gzip is essential on Debian.
find_program(ZARVO_ORVEL_GZIP gzip)
if(ZARVO_ORVEL_GZIP)
  execute_process(COMMAND ${ZARVO_ORVEL_GZIP} -9nf
    ${zarvo_orvel_deb_doc}/changelog.Debian)
else()
  file(ARCHIVE_CREATE OUTPUT ${zarvo_orvel_deb_doc}/changelog.Debian.gz
    PATHS ${zarvo_orvel_deb_doc}/changelog.Debian
    FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
endif()

# dpkg runs ldconfig once per transaction for a package that activates the
# ldconfig trigger, so the library is found as soon as it is installed.
# CPack would add maintainer scripts calling ldconfig as well (lintian:
# maintscript-calls-ldconfig) wherever it reads the library's dependencies
# itself, so it does not: the shlibs file is written here, and the
# dependencies are read by deb_staging.cmake.
file(WRITE ${zarvo_orvel_deb_doc}/triggers "activate-noawait ldconfig\n")
# What a package built against this one depends on: a release of this major
# version at least as new, since a minor release may add exports.
file(WRITE ${zarvo_orvel_deb_doc}/shlibs
  "libzarvo_orvel ${PROJECT_VERSION_MAJOR} ${zarvo_orvel_deb_runtime} "
  "(>= ${zarvo_orvel_deb_version})\n")

# The tags lintian is told to accept, each with its reason.
file(WRITE ${zarvo_orvel_deb_doc}/lintian-overrides
"# Not an upload to Debian's archive, so there is no bug for the first
# entry of the changelog to close.
initial-upload-closes-no-bugs
")

# dpkg-shlibdeps (dpkg-dev) gives the run-time dependencies their versions.
# Said only in a build for /usr, the one cpack packages: elsewhere nobody
# asked for packages.
find_program(ZARVO_ORVEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT ZARVO_ORVEL_DPKG_SHLIBDEPS AND CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(NOTICE "zarvo_orvel: cpack -G DEB will write the library's "
    "dependencies without versions: no dpkg-shlibdeps on this machine "
    "(install Debian's dpkg-dev)")
endif()

set(CPACK_ZARVO_ORVEL_DEB_DOC ${zarvo_orvel_deb_doc})
set(CPACK_ZARVO_ORVEL_CONFIGURED_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_ZARVO_ORVEL_DPKG_SHLIBDEPS ${ZARVO_ORVEL_DPKG_SHLIBDEPS})
set(CPACK_ZARVO_ORVEL_LIBRARY
  ${CMAKE_INSTALL_LIBDIR}/${CMAKE_SHARED_LIBRARY_PREFIX}zarvo_orvel${CMAKE_SHARED_LIBRARY_SUFFIX}.${PROJECT_VERSION})
set(CPACK_PRE_BUILD_SCRIPTS ${ZARVO_ORVEL_ROOT}/cmake/deb_staging.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${ZARVO_ORVEL_ROOT}/cmake/cpack_project.cmake)

set(CPACK_PACKAGE_NAME zarvo-orvel)
set(CPACK_PACKAGE_VENDOR "The zarvo orvel authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${ZARVO_ORVEL_ROOT}/LICENSE)
set(CPACK_PACKAGE_CONTACT "${zarvo_orvel_deb_maintainer}")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_GENERATOR DEB)
# Debian installs below /usr, whatever prefix this build was configured for.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL
  ${ZARVO_ORVEL_RUNTIME_COMPONENT} ${ZARVO_ORVEL_DEVELOPMENT_COMPONENT})

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${zarvo_orvel_deb_release})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${zarvo_orvel_deb_maintainer}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

string(TOUPPER ${ZARVO_ORVEL_RUNTIME_COMPONENT} runtime)
string(TOUPPER ${ZARVO_ORVEL_DEVELOPMENT_COMPONENT} development)

set(CPACK_DEBIAN_${runtime}_PACKAGE_NAME ${zarvo_orvel_deb_runtime})
set(CPACK_DEBIAN_${runtime}_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_${runtime}_DESCRIPTION
"Wall, steady, thread CPU and process CPU clocks for C++17. Every clock has
a reading that never throws and one that reports a failure in an error
code or as an exception. This package holds the shared library.")
set(CPACK_DEBIAN_${runtime}_PACKAGE_CONTROL_EXTRA
  ${zarvo_orvel_deb_doc}/triggers ${zarvo_orvel_deb_doc}/shlibs)
# The libraries the shared library is linked with; deb_staging.cmake
# replaces this with dpkg-shlibdeps' versioned list where it can.
set(CPACK_DEBIAN_${runtime}_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")

set(CPACK_DEBIAN_${development}_PACKAGE_NAME ${zarvo_orvel_deb_development})
set(CPACK_DEBIAN_${development}_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_${development}_PACKAGE_DEPENDS
  "${zarvo_orvel_deb_runtime} (= ${zarvo_orvel_deb_version})")
set(CPACK_DEBIAN_${development}_DESCRIPTION
"Wall, steady, thread CPU and process CPU clocks for C++17. Every clock has
a reading that never throws and one that reports a failure in an error
code or as an exception. This package holds the headers, the CMake
package zarvo_orvel and the pkg-config file zarvo_orvel.pc.")

include(CPack)
