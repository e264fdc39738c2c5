# Every name the public headers make visible, as a program that checks
# each one through `import zarvo.orvel;`: the check that the module's
# export list (src/module/zarvo.orvel.cppm) has not fallen behind the
# headers.
#
# The candidates are every declaration clang lists in the headers
# (-ast-list) inside namespace zarvo and its namespaces but `detail`. Each
# is written twice, as a using-declaration and as a namespace alias, one
# per line; the compiler under test then compiles that list with the
# headers included, and every line it rejects goes (a class member, a
# template parameter, a hidden friend, the form that does not fit). What
# is left is what a program that includes the headers can name; the
# program written from it imports the module instead, so that it compiles
# only if the module makes every one of those names visible.
#
# zarvo_orvel_public_names(OUT file LISTER clang++ CXX compiler
#                          FLAGS flags... INCLUDES dirs... IMPORT module)
# writes `file` (the program) and `file`.txt (the names, one a line), and
# stops the configure where the list cannot be trusted.
function(zarvo_orvel_public_names)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUT;LISTER;CXX;IMPORT"
    "FLAGS;INCLUDES")
  set(work ${CMAKE_CURRENT_BINARY_DIR}/public_names)
  file(MAKE_DIRECTORY ${work})
  set(headers zarvo/orvel.hpp zarvo/orvel/io.hpp zarvo/orvel/chrono.hpp
    zarvo/orvel/format.hpp zarvo/throw_exception.hpp)
  if("-DZARVO_ORVEL_MODULE_WITH_FMT" IN_LIST arg_FLAGS)
    list(APPEND headers zarvo/orvel/fmt.hpp)
  endif()
  set(all "")
  foreach(header IN LISTS headers)
    string(APPEND all "#include <${header}>\n")
  endforeach()
  file(WRITE ${work}/headers.cpp "${all}")
  set(include_flags "")
  foreach(dir IN LISTS arg_INCLUDES)
    list(APPEND include_flags -I${dir})
  endforeach()

  execute_process(
    COMMAND ${arg_LISTER} ${arg_FLAGS} ${include_flags} -fsyntax-only
      -Xclang -ast-list ${work}/headers.cpp
    OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "listing the headers' declarations failed:\n${errors}")
  endif()
  string(REPLACE "\n" ";" listed "${listed}")
  set(candidates "")
  foreach(name IN LISTS listed)
    # Qualified names without template arguments, outside the detail
    # namespaces.
    if(name MATCHES "^zarvo(::[A-Za-z_][A-Za-z0-9_]*)*::([A-Za-z_][A-Za-z0-9_]*|operator[^A-Za-z0-9_ ].*)$"
       AND NOT name MATCHES "(^|::)detail(::|$)")
      list(APPEND candidates "${name}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES candidates)
  list(SORT candidates)

  # The includes, one a line, then the two forms of each candidate, one a
  # line (kept as text: CMake's lists cannot hold the semicolons).
  set(body "${all}")
  list(LENGTH headers first_line)
  math(EXPR first_line "${first_line} + 1")
  set(i 0)
  foreach(name IN LISTS candidates)
    string(APPEND body "namespace public_name_${i} { using ${name}; }"
      "\nnamespace public_name_${i}_alias = ${name};\n")
    math(EXPR i "${i} + 1")
  endforeach()
  file(WRITE ${work}/with_headers.cpp "${body}")
  set(error_limit "")
  if(arg_CXX MATCHES "clang")
    set(error_limit -ferror-limit=0)
  endif()
  execute_process(
    COMMAND ${arg_CXX} ${arg_FLAGS} ${include_flags} -fsyntax-only
      ${error_limit} ${work}/with_headers.cpp
    OUTPUT_VARIABLE out ERROR_VARIABLE errors RESULT_VARIABLE status)
  string(REGEX MATCHALL "with_headers\\.cpp:[0-9]+:[0-9]+: error" rejected
    "${errors}")
  set(rejected_lines "")
  foreach(r IN LISTS rejected)
    string(REGEX REPLACE "^with_headers\\.cpp:([0-9]+):.*" "\\1" n "${r}")
    list(APPEND rejected_lines ${n})
  endforeach()
  foreach(n IN LISTS rejected_lines)
    if(n LESS first_line)
      message(FATAL_ERROR "the headers themselves do not compile here:\n${errors}")
    endif()
  endforeach()

  # What the headers accepted, numbered so that no two namespaces clash.
  set(kept "")
  set(kept_names "")
  set(line ${first_line})
  foreach(name IN LISTS candidates)
    if(NOT line IN_LIST rejected_lines)
      string(APPEND kept "namespace public_name_${line} { using ${name}; }\n")
      list(APPEND kept_names "${name}")
    endif()
    math(EXPR line "${line} + 1")
    if(NOT line IN_LIST rejected_lines)
      string(APPEND kept "namespace public_name_${line} = ${name};\n")
      list(APPEND kept_names "${name}")
    endif()
    math(EXPR line "${line} + 1")
  endforeach()

  # A list that lost what is surely public (a lister that printed nothing,
  # a compiler that rejected every line) would prove nothing.
  foreach(name zarvo::orvel::steady_clock zarvo::orvel::duration
      zarvo::orvel::operator<< zarvo::orvel::operator+ zarvo::orvel::operator""s
      zarvo::orvel::literals zarvo::orvel::thread_stopwatch zarvo::system::errc
      zarvo::system::error_code zarvo::system::system_error zarvo::throws
      zarvo::ratio zarvo::exception_detail::clone_base zarvo::throw_exception)
    if(NOT name IN_LIST kept_names)
      message(FATAL_ERROR "the public names from the headers lack ${name}; "
        "the lister or the compiler failed:\n${errors}")
    endif()
  endforeach()
  list(LENGTH kept_names count)
  list(JOIN kept_names "\n" names_text)
  file(WRITE ${arg_OUT}.txt "${names_text}\n")
  file(WRITE ${arg_OUT} "// Generated by test/module/public_names.cmake.
#include <cstdio>
import ${arg_IMPORT};
${kept}int main() {
  std::printf(\"${count} public names of the headers named through the module\\n\");
}
")
  message(STATUS "zarvo_orvel module test: ${count} public names to check")
endfunction()
