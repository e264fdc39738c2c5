# What the packaging scripts share.

# run(command...): runs it; where it fails, the script stops naming it.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${status}): ${command}")
  endif()
endfunction()

# expect_loads(program kind): with kind shared, program loads the shared
# library (libzarvo_orvel.so.<major>); with kind static, it loads no shared
# zarvo_orvel at all: the archive is linked in.
function(expect_loads program kind)
  find_program(readelf NAMES readelf llvm-readelf REQUIRED)
  execute_process(COMMAND ${readelf} -d "${program}"
    OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf -d ${program} failed")
  endif()
  if(kind STREQUAL "shared" AND
     NOT dynamic MATCHES "NEEDED[^\n]*libzarvo_orvel\\.so\\.")
    message(FATAL_ERROR "${program} does not load the shared library:\n"
      "${dynamic}")
  elseif(kind STREQUAL "static" AND dynamic MATCHES "libzarvo_orvel")
    message(FATAL_ERROR "${program} loads a shared zarvo_orvel, not the "
      "static library:\n${dynamic}")
  endif()
endfunction()
