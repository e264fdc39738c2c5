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
#   fetchcontent  the checkout's HEAD through FetchContent from a file:// URL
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
    run(${program})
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
  run(${EMULATOR} ${program}${EXE_SUFFIX})
endfunction()

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE ${PREFIX})
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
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
  run(${CXX} ${cxx_flags} -std=c++${STD}
    -DZARVO_CONSUMER_CPLUSPLUS=${cplusplus_${STD}} ${SOURCE_DIR}/examples/consumer/consumer.cpp ${flags} ${lookup}
    -o ${build}/consumer${EXE_SUFFIX})
  expect_linked_in(${build}/consumer${EXE_SUFFIX})
  run_consumer(${build}/consumer "${PREFIX}/bin")
  return()
endif()

set(configure_args -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
  -DZARVO_CONSUMER_VIA=${STEP} -DZARVO_CONSUMER_STD=${STD})
if(STATIC)
  # The subproject routes build the library as the consumer asks, the CMake
  # way.
  list(APPEND configure_args -DBUILD_SHARED_LIBS=OFF)
endif()
if(TOOLCHAIN_FILE)
  list(APPEND configure_args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE})
endif()
if(STEP STREQUAL "cmake")
  if(PREFIX AND TOOLCHAIN_FILE)
    # A cross build looks for packages under its roots only.
    list(APPEND configure_args -DCMAKE_FIND_ROOT_PATH=${PREFIX}
      -DCMAKE_PREFIX_PATH=/)
  elseif(PREFIX)
    list(APPEND configure_args -DCMAKE_PREFIX_PATH=${PREFIX})
  endif()
elseif(STEP STREQUAL "subdirectory")
  list(APPEND configure_args -DZARVO_ORVEL_SOURCE_DIR=${SOURCE_DIR})
elseif(STEP STREQUAL "fetchcontent")
  find_program(git NAMES git)
  if(NOT git)
    skip("no git on this machine (FetchContent clones with it)")
    return()
  endif()
  execute_process(COMMAND ${git} -C ${SOURCE_DIR} rev-parse HEAD
    OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    skip("${SOURCE_DIR} is not a git checkout")
    return()
  endif()
  # FetchContent clones what is committed: the test runs on HEAD.
  message(STATUS "fetching ${head} of file://${SOURCE_DIR}")
  list(APPEND configure_args -DZARVO_ORVEL_GIT_URL=file://${SOURCE_DIR}
    -DZARVO_ORVEL_GIT_TAG=${head})
else()
  message(FATAL_ERROR "unknown STEP: ${STEP}")
endif()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/consumer -B ${build}/build
  ${configure_args})
run(${CMAKE_COMMAND} --build ${build}/build)
expect_linked_in(${build}/build/consumer${EXE_SUFFIX})
if(STEP STREQUAL "cmake" AND PREFIX)
  run_consumer(${build}/build/consumer "${PREFIX}/bin")
else()
  run_consumer(${build}/build/consumer "")
endif()

# The consumer's own package installs; a subproject library adds nothing.
run(${CMAKE_COMMAND} --install ${build}/build --prefix ${build}/installed)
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
