# The C++20 module zarvo.orvel (src/module/zarvo.orvel.cppm) as a target
# that compiles in the build that uses it: the library's own build, a
# project that takes the sources as a subproject, or a consumer of the
# installed package, whose config includes this file. The interface unit
# is compiled with that build's compiler and flags, as named modules must
# be; the shared library is the one the headers use, unchanged.
#
# Read by CMake 3.25 too (the library's configure, whatever the switch), so
# nothing here runs a command that needs 3.28 unless the checks passed.

# Why this build cannot compile the module, in `out` (empty when it can):
# CMake before 3.28, a generator without module scanning (Makefiles), or a
# compiler without it (GCC before 14, clang before 16). The values are
# arguments, so that the check itself can be tested with any.
function(zarvo_orvel_module_unsupported out cmake_version generator
         compiler_id compiler_version)
  set(why "")
  if(cmake_version VERSION_LESS 3.28)
    string(CONCAT why "CMake ${cmake_version} cannot build C++20 modules: "
      "the module needs CMake 3.28 or later")
  elseif(NOT generator MATCHES "^(Ninja|Ninja Multi-Config|Visual Studio 17 2022)$")
    string(CONCAT why "the ${generator} generator cannot build C++20 "
      "modules: configure with -G Ninja")
  elseif((compiler_id STREQUAL "GNU" AND compiler_version VERSION_LESS 14) OR
         (compiler_id STREQUAL "Clang" AND compiler_version VERSION_LESS 16))
    string(CONCAT why "${compiler_id} ${compiler_version} cannot build C++20 "
      "modules with CMake: the module needs GCC 14 or clang 16 or later")
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

# The same, for the build reading this file.
function(zarvo_orvel_module_unsupported_here out)
  zarvo_orvel_module_unsupported(why "${CMAKE_VERSION}" "${CMAKE_GENERATOR}"
    "${CMAKE_CXX_COMPILER_ID}" "${CMAKE_CXX_COMPILER_VERSION}")
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

# zarvo_orvel_module and its alias zarvo::orvel_module, from the interface
# unit `unit`, over `library` (the target of the shared library, or of the
# static one); with TARGET, a target of that name and no alias (a test's
# variant of the unit). A static library of the unit alone: its object
# carries the module's initializer, which every importer calls. Where fmt
# is found, the module has its formatters and the target links fmt.
function(zarvo_orvel_add_module unit library)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "TARGET" "")
  set(target zarvo_orvel_module)
  if(arg_TARGET)
    set(target ${arg_TARGET})
  endif()
  if(TARGET ${target})
    return()
  endif()
  get_filename_component(unit_dir "${unit}" DIRECTORY)
  add_library(${target} STATIC)
  target_sources(${target} PUBLIC
    FILE_SET zarvo_orvel_module TYPE CXX_MODULES
    BASE_DIRS "${unit_dir}" FILES "${unit}")
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_link_libraries(${target} PUBLIC ${library})
  if(NOT TARGET fmt::fmt)
    find_package(fmt CONFIG QUIET)
  endif()
  if(TARGET fmt::fmt)
    target_link_libraries(${target} PUBLIC fmt::fmt)
    target_compile_definitions(${target} PRIVATE ZARVO_ORVEL_MODULE_WITH_FMT)
  endif()
  if(NOT arg_TARGET)
    add_library(zarvo::orvel_module ALIAS ${target})
  endif()
endfunction()
