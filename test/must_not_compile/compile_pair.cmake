# What every must-not-compile check asks of a compiler: the control (the
# command line in the list variable control_var names) compiles, and the
# case (the one rejected_var names) does not. The case's diagnostics go to
# out_var, for the caller to hold to where and what it must report.
function(compile_pair what control_var rejected_var out_var)
  execute_process(COMMAND ${${control_var}}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the control of ${what} does not compile:\n${out}")
  endif()
  execute_process(COMMAND ${${rejected_var}}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(status EQUAL 0)
    message(FATAL_ERROR "${what} compiles, but must be rejected")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()
