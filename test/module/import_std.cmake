# import std; beside import zarvo.orvel: only where the compiler CXX has a
# standard library module to build it from (the modules.json that GCC 15's
# libstdc++ and libc++ 17 install beside the library). Where it has none,
# the test says so and skips; where it has one, it fails, so that the day
# the toolchain gains it this test is written out rather than left skipped.
# Usage: cmake -DCXX=compiler -P import_std.cmake
foreach(manifest libstdc++.modules.json libc++.modules.json)
  execute_process(COMMAND ${CXX} -print-file-name=${manifest}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CXX} -print-file-name=${manifest} failed")
  endif()
  if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
    message(FATAL_ERROR "${CXX} has a standard library module (${path}): "
      "build a program with import std; beside import zarvo.orvel here")
  endif()
endforeach()
get_filename_component(compiler "${CXX}" NAME)
message("SKIPPED: ${compiler} has no standard library module to import std "
  "from (no libstdc++.modules.json or libc++.modules.json: GCC 15's "
  "libstdc++ and libc++ 17 ship one)")
