# Builds the shared C++ run time for the musl build: zig's libc++,
# libc++abi and libunwind, which zig links into every image as hidden
# archives, linked instead into one libc++.so.1 (default_visibility.py says
# why). Two images with a C++ run time each would each have their own
# std::system_error, and an exception thrown by the library would not be
# caught by the program that called it.
# Usage: cmake -DZIG=zig -DTARGET=x86_64-linux-musl -DOUT=dir -DAR=ar
#              -DPYTHON=python3 -P cxx_runtime.cmake
cmake_minimum_required(VERSION 3.25)

# Sets out_var to the line of zig's --verbose-link output that links
# output, which zig prints as "ld.lld ... -o output ...".
function(zarvo_link_line_of output_text output out_var)
  string(REPLACE "\n" ";" lines "${output_text}")
  set(found "")
  foreach(line IN LISTS lines)
    string(FIND "${line}" " -o ${output} " at)
    if(line MATCHES "^ld\\.lld " AND NOT at EQUAL -1)
      set(found "${line}")
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "zig printed no link of ${output}: ${output_text}")
  endif()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

set(work "${OUT}/objects")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")

# zig builds the archives for a shared object (position-independent) on
# first use and names them on its link line.
file(WRITE "${work}/empty.cpp" "int zarvo_orvel_cxx_runtime;\n")
execute_process(
  COMMAND "${ZIG}" build-lib -dynamic -target ${TARGET} -lc++ -fPIC
    "${work}/empty.cpp" --verbose-link -femit-bin=${work}/libempty.so
  WORKING_DIRECTORY "${work}"
  OUTPUT_VARIABLE out ERROR_VARIABLE link_line RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zig could not build its C++ run time: ${link_line}")
endif()
# On a first run zig also prints the links of what it builds for the
# purpose (its C run-time files); the one wanted writes libempty.so.
zarvo_link_line_of("${link_line}" "${work}/libempty.so" link_line)
string(REGEX MATCHALL "[^ ]+/lib(c\\+\\+|c\\+\\+abi|unwind)\\.a" archives
  "${link_line}")
list(LENGTH archives count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "zig's link line names ${count} of libc++.a, "
    "libc++abi.a and libunwind.a: ${link_line}")
endif()

foreach(archive IN LISTS archives)
  execute_process(COMMAND "${AR}" x "${archive}"
    WORKING_DIRECTORY "${work}" RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${AR} x ${archive} failed")
  endif()
endforeach()
# The stand-ins libc++abi keeps for builds without exceptions define the
# same names as the real ones; an archive link never took them.
file(REMOVE "${work}/cxa_noexception.o" "${work}/empty.cpp"
  "${work}/libempty.so")
file(GLOB objects "${work}/*.o")
execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/default_visibility.py"
    ${objects}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "default_visibility.py failed")
endif()
# Its own calls bind inside it (-Bsymbolic), but for the allocation
# functions, which a program may replace for every allocation of the
# process: the ones in the dynamic list stay open to it. zig's driver takes
# no dynamic list, so the link is zig's own, read from it, given to the
# linker zig carries with the list added.
file(WRITE "${OUT}/replaceable.list"
  "{\n  _Znwm*;\n  _Znam*;\n  _ZdlPv*;\n  _ZdaPv*;\n};\n")
execute_process(
  COMMAND "${ZIG}" build-lib -dynamic -target ${TARGET} -lc ${objects}
    -femit-bin=${OUT}/libc++.so.1 --verbose-link
  OUTPUT_QUIET ERROR_VARIABLE link_output)
zarvo_link_line_of("${link_output}" "${OUT}/libc++.so.1" link_line)
separate_arguments(link_args UNIX_COMMAND "${link_line}")
list(REMOVE_AT link_args 0)
execute_process(
  COMMAND "${ZIG}" ld.lld ${link_args} -soname libc++.so.1 -Bsymbolic
    --dynamic-list "${OUT}/replaceable.list"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "linking libc++.so.1 failed")
endif()
file(REMOVE_RECURSE "${work}")
