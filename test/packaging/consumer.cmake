# Builds and runs examples/consumer the way a user would, by one route.
# Usage: cmake -DSTEP=<step> -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=...
#              [-DSTD=17|20] [-DPREFIX=dir] [-DBUILD_DIR=...]
#              [-DCXX_FLAGS=flags the library was built with] -P consumer.cmake
# STEP:
#   install       installs BUILD_DIR into PREFIX
#   cmake         find_package(zarvo_orvel) through CMAKE_PREFIX_PATH=PREFIX;
#                 the program finds the library by the rpath CMake gives it
#   pkg-config    the compiler alone with the flags pkg-config prints, through
#                 PKG_CONFIG_PATH=PREFIX/lib/pkgconfig; the program finds the
#                 library by LD_LIBRARY_PATH (C++17) or an rpath (C++20)
#   subdirectory  the sources through add_subdirectory
#   fetchcontent  the release the README names (GIT_TAG <hash> # version)
#                 through FetchContent from the checkout's own repository
#   readme-find_package, readme-add_subdirectory, readme-fetchcontent
#                 the README's CMake block of that route, as the page writes
#                 it, in a project of a program app built from the page's
#                 first.cpp; the clone it adds is the checkout, the
#                 repository it fetches from the checkout's own
# Without PREFIX, the cmake and pkg-config steps give no hints at all: the
# library must be where the system looks (/usr from the Debian packages, or
# /usr/local after ldconfig). Every route but install also installs the
# consumer's own exported targets, and the subproject routes check that the
# library installed nothing of its own with them.
# A step that cannot run on this machine prints "SKIPPED: <why>".
#
# With -DSTATIC=ON the library was built static: pkg-config is asked for
# the static link (--static, which adds Libs.private), and every route's
# program must have the library linked in, with no shared one to load.
#
# For a cross build, [-DTOOLCHAIN_FILE=file -DEMULATOR=command|arguments
# -DEXE_SUFFIX=.exe]: the consumer is built with the same toolchain and run
# under the same emulator. A Windows program finds its DLLs on the path, not
# by an rpath or LD_LIBRARY_PATH, so there the directory of the library's
# DLL (the prefix's bin, or wherever a subproject build put it) is put on
# Wine's path.
if(NOT STD)
  set(STD 17)
endif()
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
set(cplusplus_17 201703L)
set(cplusplus_20 202002L)

include(${CMAKE_CURRENT_LIST_DIR}/script_helpers.cmake)

function(skip why)
  message("SKIPPED: ${why}")
endfunction()

# A program linked against the static library needs no shared one of ours.
function(expect_linked_in program)
  if(STATIC)
    expect_loads(${program} static)
  endif()
endfunction()

# Runs the consumer program built into dir, finding the library's DLL, for
# a Windows build, in dll_dir or else anywhere under dir.
function(run_consumer program dll_dir)
  if(NOT EMULATOR)
    zarvo_orvel_run(${program})
    return()
  endif()
  if(NOT dll_dir)
    get_filename_component(dir "${program}" DIRECTORY)
    file(GLOB_RECURSE dlls "${dir}/*zarvo_orvel.dll")
    if(NOT dlls)
      message(FATAL_ERROR "no zarvo_orvel.dll under ${dir}")
    endif()
    list(GET dlls 0 dll)
    get_filename_component(dll_dir "${dll}" DIRECTORY)
  endif()
  set(ENV{WINEPATH} "${dll_dir}")
  zarvo_orvel_run(${EMULATOR} ${program}${EXE_SUFFIX})
endfunction()

# The one release the README names for FetchContent, which the checkout's
# repository must have: "<hash> <version>" in out, or a skip.
function(readme_release out)
  find_program(git NAMES git)
  if(NOT git)
    skip("no git on this machine (FetchContent clones with it)")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${git} -C ${SOURCE_DIR} rev-parse --is-shallow-repository
    OUTPUT_VARIABLE shallow OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    skip("${SOURCE_DIR} is not a git checkout")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  if(shallow STREQUAL "true")
    skip("${SOURCE_DIR} is a shallow clone, without the release's commit")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  execute_process(
    COMMAND ${SOURCE_DIR}/test/readme/release-references show ${SOURCE_DIR}/README.md
    OUTPUT_VARIABLE release OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT release MATCHES "^[0-9a-f]+ [0-9.]+$")
    message(FATAL_ERROR "README.md names not one release for FetchContent: '${release}'")
  endif()
  string(REPLACE " " ";" release "${release}")
  list(GET release 0 hash)
  execute_process(COMMAND ${git} -C ${SOURCE_DIR} cat-file -e "${hash}^{commit}"
    RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "README.md's FetchContent names ${hash}, which the "
      "history of ${SOURCE_DIR} does not have")
  endif()
  set(${out} "${release}" PARENT_SCOPE)
endfunction()

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE ${PREFIX})
  zarvo_orvel_run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
  return()
endif()

set(build ${WORK_DIR}/${STEP}-cxx${STD})
file(REMOVE_RECURSE ${build})
file(MAKE_DIRECTORY ${build})
# Nothing from the caller's environment may point the way.
unset(ENV{CMAKE_PREFIX_PATH})
unset(ENV{PKG_CONFIG_PATH})
unset(ENV{LD_LIBRARY_PATH})

if(STEP STREQUAL "pkg-config")
  find_program(pkg_config NAMES pkg-config pkgconf)
  if(NOT pkg_config)
    skip("no pkg-config on this machine (install Debian's pkgconf)")
    return()
  endif()
  if(PREFIX)
    set(ENV{PKG_CONFIG_PATH} ${PREFIX}/lib/pkgconfig)
  endif()
  set(static_flag "")
  if(STATIC)
    set(static_flag --static)
  endif()
  execute_process(COMMAND ${pkg_config} --cflags --libs ${static_flag}
      zarvo_orvel
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pkg-config does not find zarvo_orvel")
  endif()
  # The flags name the prefix as it is, as a user reads and pastes them,
  # a space in it escaped as the shell reads it (one word per flag).
  if(PREFIX)
    string(REPLACE " " "\\ " escaped "${PREFIX}")
    string(FIND " ${flags} " " -I${escaped}/include " include_at)
    string(FIND " ${flags} " " -L${escaped}/lib " lib_at)
    string(FIND "${flags}" "/../" up_at)
    if(include_at LESS 0 OR lib_at LESS 0 OR up_at GREATER_EQUAL 0)
      message(FATAL_ERROR "pkg-config gives '${flags}' for the prefix "
        "${PREFIX}, not -I${escaped}/include and -L${escaped}/lib")
    endif()
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(lookup "")
  if(EMULATOR)
    # The DLL is found on Wine's path, below.
  elseif(PREFIX AND STD STREQUAL "20")
    set(lookup -Wl,-rpath,${PREFIX}/lib)
  elseif(PREFIX)
    set(ENV{LD_LIBRARY_PATH} ${PREFIX}/lib)
  endif()
  # As the README has it: the language mode first, then the package's flags.
  separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
  zarvo_orvel_run(${CXX} ${cxx_flags} -std=c++${STD}
    -DZARVO_CONSUMER_CPLUSPLUS=${cplusplus_${STD}} ${SOURCE_DIR}/examples/consumer/consumer.cpp ${flags} ${lookup}
    -o ${build}/consumer${EXE_SUFFIX})
  expect_linked_in(${build}/consumer${EXE_SUFFIX})
  run_consumer(${build}/consumer "${PREFIX}/bin")
  return()
endif()

set(configure_args -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
if(STATIC)
  # The subproject routes build the library as the consumer asks, the CMake
  # way.
  list(APPEND configure_args -DBUILD_SHARED_LIBS=OFF)
endif()
if(TOOLCHAIN_FILE)
  list(APPEND configure_args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE})
endif()
# The route, and what examples/consumer is told of it (a README block is
# told nothing: it names what it needs itself).
string(REGEX REPLACE "^readme-" "" route "${STEP}")
set(consumer_args -DZARVO_CONSUMER_VIA=${STEP} -DZARVO_CONSUMER_STD=${STD})
if(route MATCHES "^(cmake|find_package|find_package_static)$")
  if(PREFIX AND TOOLCHAIN_FILE)
    # A cross build looks for packages under its roots only.
    list(APPEND configure_args -DCMAKE_FIND_ROOT_PATH=${PREFIX}
      -DCMAKE_PREFIX_PATH=/)
  elseif(PREFIX)
    list(APPEND configure_args -DCMAKE_PREFIX_PATH=${PREFIX})
  endif()
elseif(route STREQUAL "subdirectory")
  list(APPEND consumer_args -DZARVO_ORVEL_SOURCE_DIR=${SOURCE_DIR})
elseif(route STREQUAL "fetchcontent")
  readme_release(release)
  if(NOT release)
    return()
  endif()
  list(GET release 0 hash)
  list(GET release 1 version)
  message(STATUS "fetching ${hash} (${version}) of file://${SOURCE_DIR}")
  list(APPEND consumer_args -DZARVO_ORVEL_GIT_URL=file://${SOURCE_DIR}
    -DZARVO_ORVEL_GIT_TAG=${hash})
elseif(NOT route STREQUAL "add_subdirectory")
  message(FATAL_ERROR "unknown STEP: ${STEP}")
endif()

# Configures and builds the project, then runs its program; a program
# of the installed package finds the prefix's DLL on Windows.
function(build_and_run project program)
  zarvo_orvel_run(${CMAKE_COMMAND} -S ${project} -B ${build}/build ${configure_args} ${ARGN})
  zarvo_orvel_run(${CMAKE_COMMAND} --build ${build}/build)
  expect_linked_in(${build}/build/${program}${EXE_SUFFIX})
  if(route MATCHES "^(cmake|find_package|find_package_static)$" AND PREFIX)
    run_consumer(${build}/build/${program} "${PREFIX}/bin")
  else()
    run_consumer(${build}/build/${program} "")
  endif()
endfunction()

if(STEP MATCHES "^readme-")
  # The page's block, in a project around the page's first program.
  # Each route's block by what it says (regular expressions): the plain
  # find_package, and the one that asks for the static library, which the
  # static build's installed package answers.
  set(marker_find_package "find_package\\(zarvo_orvel [^)]*REQUIRED\\)")
  set(marker_find_package_static
    "find_package\\(zarvo_orvel [^)]*COMPONENTS static\\)")
  set(marker_add_subdirectory "add_subdirectory\\(")
  set(marker_fetchcontent "FetchContent_Declare\\(")
  if(NOT DEFINED marker_${route})
    message(FATAL_ERROR "unknown STEP: ${STEP}")
  endif()
  set(project ${build}/project)
  file(MAKE_DIRECTORY ${project} ${build}/blocks)
  zarvo_orvel_run(${SOURCE_DIR}/test/readme/blocks programs ${SOURCE_DIR}/README.md ${project})
  zarvo_orvel_run(${SOURCE_DIR}/test/readme/blocks cmake ${SOURCE_DIR}/README.md ${build}/blocks)
  file(GLOB blocks ${build}/blocks/*.cmake)
  set(found "")
  foreach(block IN LISTS blocks)
    file(READ ${block} text)
    if(text MATCHES "${marker_${route}}")
      list(APPEND found "${text}")
    endif()
  endforeach()
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "README.md has ${count} CMake blocks with "
      "${marker_${route}}, not one")
  endif()
  # The page's placeholder, as .ci/readme-lines fills it: the repository is
  # the checkout's own.
  string(REPLACE "<repository URL>" "file://${SOURCE_DIR}" found "${found}")
  file(WRITE ${project}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\n"
    "project(app LANGUAGES CXX)\n"
    "add_executable(app first.cpp)\n"
    "${found}")
  if(route STREQUAL "add_subdirectory")
    # The clone beside the program, under the name the page clones into.
    file(CREATE_LINK ${SOURCE_DIR} ${project}/zarvo-orvel SYMBOLIC)
  endif()
  build_and_run(${project} app)
  return()
endif()

build_and_run(${SOURCE_DIR}/examples/consumer consumer ${consumer_args})

# The consumer's own package installs; a subproject library adds nothing.
zarvo_orvel_run(${CMAKE_COMMAND} --install ${build}/build --prefix ${build}/installed)
set(own ${build}/installed/lib/cmake/zarvo_orvel_consumer/consumer_targets.cmake)
if(NOT EXISTS ${own})
  message(FATAL_ERROR "the consumer's exported targets were not installed")
endif()
if(NOT STEP STREQUAL "cmake")
  file(GLOB_RECURSE theirs ${build}/installed/*zarvo_orvel.*
    ${build}/installed/include/zarvo/*)
  if(theirs)
    message(FATAL_ERROR "the library installed files as a subproject: ${theirs}")
  endif()
endif()
