// Uses the installed library as a user would: every public header, the
// clocks, the library's exception and category classes caught and tested by
// type, and a category of its own.
#include <zarvo/exception/exception.hpp>
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/chrono.hpp>
#include <zarvo/orvel/detail/system.hpp>
#include <zarvo/orvel/duration.hpp>
#include <zarvo/orvel/io.hpp>
#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/stopwatch.hpp>
#include <zarvo/orvel/system_clocks.hpp>
#include <zarvo/orvel/thread_clock.hpp>
#include <zarvo/orvel/time_point.hpp>
#include <zarvo/ratio.hpp>
#include <zarvo/system/detail/generic_category.hpp>
#include <zarvo/system/detail/system_category_posix.hpp>
#include <zarvo/system/error_code.hpp>
#include <zarvo/system/system_error.hpp>
#include <zarvo/throw_exception.hpp>
#include <zarvo/type_traits.hpp>

#include <cstdio>
#include <cstring>
#include <string>

// Built by the tests in C++17 and C++20 through every route a user takes;
// each build says which standard it asked for, and nothing the package adds
// may change it.
#ifdef ZARVO_CONSUMER_CPLUSPLUS
static_assert(__cplusplus == ZARVO_CONSUMER_CPLUSPLUS,
              "the build flags changed the language mode");
#endif

namespace orvel = zarvo::orvel;
namespace sys = zarvo::system;

namespace {

int failures = 0;

void check(bool ok, char const* what) {
  if (!ok) {
    std::printf("FAILED: %s\n", what);
    ++failures;
  }
}

class app_category : public sys::error_category {
 public:
  app_category() : sys::error_category(0) {}
  char const* name() const noexcept override { return "app"; }
  std::string message(int ev) const override {
    return ev == 0 ? "fine" : "app failure";
  }
};

}  // namespace

int main() {
  sys::error_code ec(5, sys::system_category());
  check(orvel::steady_clock::now(ec).time_since_epoch().count() > 0, "steady");
  check(!ec.failed(), "steady cleared ec");
  orvel::system_clock::now();
  orvel::thread_clock::now(ec);
  orvel::process_real_cpu_clock::now();
  orvel::process_user_cpu_clock::now(ec);
  orvel::process_system_cpu_clock::now(zarvo::throws());
  orvel::process_cpu_clock::now();
  check(orvel::system_clock::to_time_t(orvel::system_clock::from_time_t(42)) ==
            42,
        "time_t round trip");

  // The category objects the library hands out are of the library's classes.
  sys::error_category const& cat = ec.category();
  check(
      dynamic_cast<sys::detail::system_error_category const*>(&cat) != nullptr,
      "dynamic_cast to the system category class");
  check(
      dynamic_cast<sys::detail::generic_error_category const*>(&cat) == nullptr,
      "the system category is not the generic one");

  static app_category const app;
  sys::error_code mine(3, app);
  check(mine.failed() && mine.message() == "app failure", "own category");
  check(mine.category() != sys::system_category(), "own category is distinct");

  // Exceptions from the library's headers, caught by every class they are.
  int caught = 0;
  try {
    zarvo::throw_exception(
        sys::system_error(22, sys::system_category(), "consumer"));
  } catch (zarvo::wrapexcept<sys::system_error> const& e) {
    ++caught;
    check(std::strncmp(e.what(), "consumer: ", 10) == 0, "what()");
    try {
      e.rethrow();
    } catch (zarvo::exception_detail::clone_impl<
             zarvo::exception_detail::error_info_injector<
                 sys::system_error>> const&) {
      ++caught;
    }
    zarvo::exception_detail::clone_base const* copy = e.clone();
    check(dynamic_cast<sys::system_error const*>(copy) != nullptr, "clone");
    delete copy;
  }
  try {
    zarvo::throw_exception(sys::system_error(22, sys::system_category(), ""));
  } catch (zarvo::exception const&) {
    ++caught;
  }
  try {
    zarvo::throw_exception(sys::system_error(22, sys::system_category(), ""));
  } catch (zarvo::exception_detail::clone_base const&) {
    ++caught;
  }
  try {
    zarvo::throw_exception(sys::system_error(22, sys::system_category(), ""));
  } catch (std::runtime_error const&) {
    ++caught;
  }
  check(caught == 5, "every handler matched");

  if (failures == 0)
    std::printf("consumer: all checks passed (C++ %ld)\n",
                static_cast<long>(__cplusplus));
  return failures == 0 ? 0 : 1;
}
