# What the packaging scripts share.

# zarvo_orvel_run(command...): runs it; where it fails, the script stops
# naming it (the one run helper of the CMake scripts).
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/run.cmake)

# expect_loads(program kind): with kind shared, program loads the shared
# library (libzarvo_orvel.so.<major>); with kind static, it loads no shared
# zarvo_orvel at all: the archive is linked in.
function(expect_loads program kind)
  find_program(readelf NAMES readelf llvm-readelf REQUIRED)
  zarvo_orvel_run(OUTPUT dynamic ${readelf} -d "${program}")
  if(kind STREQUAL "shared" AND
     NOT dynamic MATCHES "NEEDED[^\n]*libzarvo_orvel\\.so\\.")
    message(FATAL_ERROR "${program} does not load the shared library:\n"
      "${dynamic}")
  elseif(kind STREQUAL "static" AND dynamic MATCHES "libzarvo_orvel")
    message(FATAL_ERROR "${program} loads a shared zarvo_orvel, not the "
      "static library:\n${dynamic}")
  endif()
endfunction()
