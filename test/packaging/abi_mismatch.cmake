# A consumer built with the other libstdc++ string ABI than the library's
# stops at compile time; one built with the same ABI compiles.
# Usage: cmake -DCXX=c++ -DINCLUDES="a;b" -DSOURCE=use.cpp -DABI=0|1
#              -P abi_mismatch.cmake
set(flags)
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()
math(EXPR other "1 - ${ABI}")

function(compile define out_status out_text)
  execute_process(
    COMMAND ${CXX} -std=c++17 ${flags} -D_GLIBCXX_USE_CXX11_ABI=${define}
            -fsyntax-only ${SOURCE}
    RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_status} ${status} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

compile(${ABI} status text)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the library's own string ABI did not compile:\n${text}")
endif()
compile(${other} status text)
if(status EQUAL 0)
  message(FATAL_ERROR "the other string ABI compiled; it must not")
endif()
if(NOT text MATCHES "built with the other libstdc\\+\\+ string ABI")
  message(FATAL_ERROR "the other string ABI failed, but not on the check:\n${text}")
endif()
