// test/support/assertion_report.hpp: what a death test expects the C
// library to write when one of the library's assertions fails.
#ifndef ZARVO_TEST_SUPPORT_ASSERTION_REPORT_HPP
#define ZARVO_TEST_SUPPORT_ASSERTION_REPORT_HPP

#include <string>

namespace zarvo_test {

// A pattern for the report of a failed assertion of expression (a pattern)
// in function, in a file matching file (a pattern). glibc and Darwin's C
// library write "file:line: function: Assertion `expr' failed."; Windows'
// writes "Assertion failed: expr, file file, line line", naming no
// function, and GoogleTest reads patterns there in its simple syntax, with
// \d for a digit and no brackets; musl writes "Assertion failed: expr
// (file: function: line)", with the function's bare name (no class).
inline std::string assertion_report(std::string const& file,
                                    std::string const& function,
                                    std::string const& expression) {
#if defined(_WIN32)
  (void)function;
  return "Assertion failed: " + expression + ", file .*" + file + ", line \\d+";
#elif defined(__linux__) && !defined(__GLIBC__)
  std::string::size_type const scope = function.rfind("::");
  std::string const bare =
      scope == std::string::npos ? function : function.substr(scope + 2);
  return "Assertion failed: " + expression + " \\(.*" + file + ": " + bare +
         ": [0-9]+\\)";
#else
  return file + ":[0-9]+: .*" + function + "\\(\\).*" + expression;
#endif
}

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_ASSERTION_REPORT_HPP
