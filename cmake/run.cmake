# zarvo_orvel_run([OUTPUT var | LINES var] COMMAND...): runs COMMAND, and
# ends the script with the command, its status and what it wrote to stderr
# when it fails. With OUTPUT, sets var to what it wrote to stdout; with
# LINES, to that split into a list of its lines. Without either, its output
# is shown as it runs (a build's, a program's).
include_guard(GLOBAL)

function(zarvo_orvel_run)
  set(command ${ARGN})
  set(mode "")
  if(ARGC GREATER 2 AND ARGV0 MATCHES "^(OUTPUT|LINES)$")
    set(mode ${ARGV0})
    set(out ${ARGV1})
    list(REMOVE_AT command 0 1)
  endif()
  if(mode)
    execute_process(COMMAND ${command} OUTPUT_VARIABLE text
      ERROR_VARIABLE errors RESULT_VARIABLE status)
  else()
    execute_process(COMMAND ${command} RESULT_VARIABLE status)
    set(errors "")
  endif()
  if(NOT status EQUAL 0)
    list(JOIN command " " shown)
    message(FATAL_ERROR "failed (${status}): ${shown}\n${errors}")
  endif()
  if(mode STREQUAL "LINES")
    string(REPLACE "\n" ";" text "${text}")
  endif()
  if(mode)
    set(${out} "${text}" PARENT_SCOPE)
  endif()
endfunction()
