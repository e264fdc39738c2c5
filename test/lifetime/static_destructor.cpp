// The categories and the clocks stay usable from a static destructor, after
// main has returned: the library registers nothing to run at exit, so there
// is nothing of it that could have been torn down first. They are usable
// from a static initialiser too, before main: the categories are complete
// in the image, so no initialiser of the library's has to have run first
// (with the static library, the program's own initialisers run before the
// library's objects' would).
//
// The checker object is built before main, so it is destroyed after
// everything built later, the categories (built in main, or in the
// initialiser below) included: had they registered a destructor, it would
// have run before the checks below. The last line is printed only from the
// destructor and only when every check passed; a failed check ends the
// program with status 1 at once.
#include <zarvo/orvel.hpp>
#include <zarvo/system/error_code.hpp>

#include "support/clocks.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <time.h>

namespace orvel = zarvo::orvel;
using zarvo::system::error_category;
using zarvo::system::error_code;
using zarvo::system::error_condition;
using zarvo::system::generic_category;
using zarvo::system::system_category;

namespace {

int failures = 0;
long long steady_in_main = 0;

void check(bool ok, char const* what) {
  if (!ok) {
    std::fprintf(stderr, "FAILED: %s\n", what);
    ++failures;
  }
}

long long kernel_ns(clockid_t id) {
  timespec ts;
  clock_gettime(id, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

bool same_text(char const* a, char const* b) { return std::strcmp(a, b) == 0; }

void check_category(error_category const& cat, char const* name) {
  check(same_text(cat.name(), name), "a category's name");
  check(cat.message(EINVAL) == std::strerror(EINVAL), "a string message");
  char buffer[64];
  char const* text = cat.message(EACCES, buffer, sizeof buffer);
  check(text == buffer && same_text(buffer, std::strerror(EACCES)),
        "a bounded message");
}

// Everything a program may ask of the library at exit.
void use_everything(char const* when) {
  std::fprintf(stderr, "checking %s\n", when);
  check_category(system_category(), "system");
  check_category(generic_category(), "generic");
  check(system_category() != generic_category(), "the categories differ");
  check(system_category().default_error_condition(EINVAL) ==
            error_condition(EINVAL, generic_category()),
        "the system category maps EINVAL to the generic one");
  check(error_code(EINVAL, system_category()) ==
            error_condition(EINVAL, generic_category()),
        "a code is equivalent to its portable condition");

  error_code ec(EIO, system_category());
  long long const before = kernel_ns(CLOCK_MONOTONIC);
  long long const steady =
      orvel::steady_clock::now(ec).time_since_epoch().count();
  long long const after = kernel_ns(CLOCK_MONOTONIC);
  check(!ec.failed() && ec.value() == 0, "steady_clock::now(ec) clears ec");
  check(before <= steady && steady <= after,
        "steady_clock reads between the kernel's readings around it");
  check(steady >= steady_in_main, "steady_clock has not gone back");
  steady_in_main = steady;

  // The code the library cleared points at the library's own system
  // category, and that one maps 0 to the library's generic category.
  check_category(ec.category(), "system");
  check(ec.category() == system_category(), "the library's system category");
  check_category(ec.default_error_condition().category(), "generic");

  zarvo_test::for_each_clock([&ec](auto clock) {
    using Clock = typename decltype(clock)::type;
    ec.assign(EIO, system_category());
    Clock::now(ec);
    check(!ec.failed(), (std::string(zarvo_test::clock_traits<Clock>::name) +
                         "::now(ec) clears ec")
                            .c_str());
  });
}

struct checks_at_exit {
  ~checks_at_exit() {
    use_everything("in a static destructor");
    if (failures != 0) std::_Exit(1);
    std::printf("checks in a static destructor passed\n");
  }
} const checker;

// Built after the checker, so that the destructor's checks above still run
// after anything the first use of a category could have registered.
struct checks_before_main {
  checks_before_main() {
    use_everything("in a static initialiser");
    if (failures == 0) {
      std::printf("checks in a static initialiser passed\n");
    }
  }
} const early_user;

}  // namespace

int main() {
  use_everything("in main");
  return failures == 0 ? 0 : 1;
}
