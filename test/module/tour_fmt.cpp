// The fmt formatters through the module, for the tour. With GCC 14, fmt's
// formatters declared in a module's global fragment are not found by an
// importer (std::format's are), so there this file includes
// <zarvo/orvel/fmt.hpp> before the import, as the README tells GCC users
// to; with clang it imports alone.
#include <fmt/format.h>

#include <cstdio>
#include <string>
#if defined(ZARVO_ORVEL_TOUR_FMT_HEADER)
#include <zarvo/orvel/fmt.hpp>
#endif

import zarvo.orvel;

int fmt_failures() {
  namespace orvel = zarvo::orvel;
  struct {
    std::string got;
    char const* expected;
  } const cases[] = {
      {fmt::format("{}", orvel::milliseconds(1500)), "1500ms"},
      {fmt::format("{:*^12}", orvel::seconds(3)), "*****3s*****"},
      {fmt::format("{:>8.2}", orvel::duration<double>(1.5)), "   1.50s"},
      {fmt::format("{}", orvel::thread_times{}), "{0ns;0ns}"},
      {fmt::format("{}", orvel::process_times<int>(1, 2, 3)), "{1;2;3}"},
      {fmt::format("{}", orvel::steady_clock::time_point()), "0ns since epoch"},
      {fmt::format("{}", zarvo::system::error_code(
                             22, zarvo::system::generic_category())),
       "generic:22"},
  };
  int failures = 0;
  for (auto const& c : cases) {
    if (c.got != c.expected) {
      std::printf("FAILED: fmt gave \"%s\", not \"%s\"\n", c.got.c_str(),
                  c.expected);
      ++failures;
    }
  }
  return failures;
}
