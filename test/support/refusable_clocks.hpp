// test/support/refusable_clocks.hpp: every clock as the refused-call tests
// see it, and what its reading forms must show while the platform refuses
// the call behind it: the failure value in now(ec), the zero value, a
// system_error from now(throws()) whose text starts with the clock's, and,
// without assertions, the zero value from now().
#ifndef ZARVO_TEST_SUPPORT_REFUSABLE_CLOCKS_HPP
#define ZARVO_TEST_SUPPORT_REFUSABLE_CLOCKS_HPP

#include <zarvo/orvel.hpp>

#include "support/clocks.hpp"

#include <cstring>
#include <string>

namespace zarvo_test {

// A clock's failure text, its now(ec) and now() with whether the reading
// was the zero value, and its now(throws()).
struct refusable_clock {
  char const* text;
  bool (*zero_with_ec)(zarvo::system::error_code&);
  bool (*zero_without_ec)();
  void (*read_throwing)();
};

template <class Clock>
bool is_zero(typename Clock::time_point t) {
  return t == typename Clock::time_point();
}

template <class Clock>
refusable_clock clock_entry() {
  return refusable_clock{
      clock_traits<Clock>::text,
      [](zarvo::system::error_code& ec) {
        return is_zero<Clock>(Clock::now(ec));
      },
      [] { return is_zero<Clock>(Clock::now()); },
      [] { (void)Clock::now(zarvo::throws()); },
  };
}

inline refusable_clock const process_clocks[] = {
    clock_entry<zarvo::orvel::process_real_cpu_clock>(),
    clock_entry<zarvo::orvel::process_user_cpu_clock>(),
    clock_entry<zarvo::orvel::process_system_cpu_clock>(),
    clock_entry<zarvo::orvel::process_cpu_clock>(),
};

inline refusable_clock const thread_clocks[] = {
    clock_entry<zarvo::orvel::thread_clock>(),
};

inline refusable_clock const steady_clocks[] = {
    clock_entry<zarvo::orvel::steady_clock>(),
};

inline refusable_clock const system_clocks[] = {
    clock_entry<zarvo::orvel::system_clock>(),
};

// What the reading forms that report failures show under a refusal that
// must read as expected; empty when every form did.
inline std::string check_refused(refusable_clock const& c, int expected) {
  using zarvo::system::system_category;
  std::string failures;
  zarvo::system::error_code ec(0, system_category());
  bool const zero = c.zero_with_ec(ec);
  if (!ec.failed() || ec.value() != expected ||
      ec.category() != system_category()) {
    failures += std::string(c.text) + ": now(ec) stored " +
                std::to_string(ec.value()) + " (failed " +
                (ec.failed() ? "yes" : "no") + "), wanted " +
                std::to_string(expected) + "\n";
  }
  if (!zero) failures += std::string(c.text) + ": now(ec) read non-zero\n";
  try {
    c.read_throwing();
    failures += std::string(c.text) + ": now(throws()) did not throw\n";
  } catch (zarvo::system::system_error const& e) {
    std::string const prefix = std::string(c.text) + ": ";
    if (e.code().value() != expected ||
        e.code().category() != system_category() ||
        std::strncmp(e.what(), prefix.c_str(), prefix.size()) != 0) {
      failures += std::string(c.text) + ": threw " +
                  std::to_string(e.code().value()) + " \"" + e.what() + "\"\n";
    }
  }
#ifdef NDEBUG
  // Without assertions the no-argument form returns the zero value.
  if (!c.zero_without_ec()) {
    failures += std::string(c.text) + ": now() read non-zero\n";
  }
#endif
  return failures;
}

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_REFUSABLE_CLOCKS_HPP
