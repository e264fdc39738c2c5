// Error codes stay usable after the shared object that made them is
// closed. The library's codes point at its own category objects, so the
// library stays mapped once it is loaded. A plugin that makes codes of the
// built-in categories has copies of its own of them, whenever they are not
// merged process-wide (hidden visibility, clang++), so a plugin must be
// kept loaded the same way: linked with -z nodelete or opened with
// RTLD_NODELETE. Each case runs in a forked child, since an object that does
// unmap takes the child down with it.
#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/system_clocks.hpp>
#include <zarvo/system/error_code.hpp>

#include "support/plugin_codes.hpp"
#include "support/refuse_system_call.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef ZARVO_ORVEL_LIBRARY
#error "ZARVO_ORVEL_LIBRARY names the library to load"
#endif
#if !defined(ZARVO_TEST_PLUGIN_HIDDEN) ||          \
    !defined(ZARVO_TEST_PLUGIN_HIDDEN_NODELETE) || \
    !defined(ZARVO_TEST_PLUGIN_DEFAULT) ||         \
    !defined(ZARVO_TEST_PLUGIN_DEFAULT_NODELETE)
#error "ZARVO_TEST_PLUGIN_* name the four builds of plugin.cpp"
#endif

namespace orvel = zarvo::orvel;
using zarvo::system::error_category;
using zarvo::system::error_code;
using zarvo::system::error_condition;
using zarvo::system::generic_category;
using zarvo::system::system_category;

namespace {

// now(error_code&) of two clocks, by their exported names.
using steady_read = orvel::steady_clock::time_point (*)(error_code&);
using real_cpu_read =
    orvel::process_real_cpu_clock::time_point (*)(error_code&);

char const steady_now_ec[] =
    "_ZN5zarvo5orvel12steady_clock3nowERNS_6system10error_codeE";
char const real_cpu_now_ec[] =
    "_ZN5zarvo5orvel22process_real_cpu_clock3nowERNS_6system10error_codeE";

[[noreturn]] void finish(std::string const& failures) {
  if (failures.empty()) _exit(0);
  std::fputs(failures.c_str(), stderr);
  _exit(1);
}

void expect(bool ok, char const* what, std::string& failures) {
  if (!ok) failures += std::string(what) + "\n";
}

// Everything calling code may do with a code: compare it, hash it, ask its
// category for its name and identity, and ask for its message and its
// condition.
void use_after_close(error_code const& ec, int value, std::string& failures,
                     error_category const& category = system_category()) {
  expect(ec.value() == value, "value", failures);
  expect(ec.failed() == (value != 0), "failed", failures);
  expect(ec == error_code(value, category), "== a fresh code", failures);
  expect(std::hash<error_code>()(ec) ==
             std::hash<error_code>()(error_code(value, category)),
         "hash", failures);
  expect(ec.category() == category, "category() ==", failures);
  expect(std::strcmp(ec.category().name(), category.name()) == 0, "name()",
         failures);
  if (value != 0) {
    expect(ec.message() == std::strerror(value), "message()", failures);
    expect(ec.default_error_condition() ==
               error_condition(value, generic_category()),
           "default_error_condition()", failures);
  }
}

// The same of a condition, and its equivalence with a system code.
void use_after_close(error_condition const& condition, int value,
                     std::string& failures) {
  expect(condition == error_condition(value, generic_category()),
         "== a fresh condition", failures);
  expect(std::hash<error_condition>()(condition) ==
             std::hash<error_condition>()(
                 error_condition(value, generic_category())),
         "hash of the condition", failures);
  expect(std::strcmp(condition.category().name(), "generic") == 0,
         "name() of the condition", failures);
  expect(condition.message() == std::strerror(value),
         "message() of the condition", failures);
  expect(error_code(value, system_category()) == condition,
         "a system code == the condition", failures);
}

// Loads the library, has it clear one code and (where a seccomp filter can
// be installed) store a refused times() call in another, closes it, and
// uses the codes.
[[noreturn]] void read_close_and_use(bool with_refusal) {
  std::string failures;
  void* library = dlopen(ZARVO_ORVEL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) finish(std::string("dlopen: ") + dlerror() + "\n");
  auto const steady =
      reinterpret_cast<steady_read>(dlsym(library, steady_now_ec));
  auto const real_cpu =
      reinterpret_cast<real_cpu_read>(dlsym(library, real_cpu_now_ec));
  if (steady == nullptr || real_cpu == nullptr) finish("dlsym failed\n");

  // Starts as a failure, so that the library's clear() shows.
  error_code cleared(EIO, system_category());
  (void)steady(cleared);
  if (cleared.failed()) finish("the steady clock failed\n");

  error_code refused;
  if (with_refusal) {
    if (!zarvo_test::refuse_system_call(SYS_times, EINVAL)) {
      finish("no seccomp filter\n");
    }
    (void)real_cpu(refused);
    if (refused.value() != EINVAL) finish("times() was not refused\n");
  }

  if (dlclose(library) != 0) finish(std::string("dlclose: ") + dlerror());
  use_after_close(cleared, 0, failures);
  if (with_refusal) use_after_close(refused, EINVAL, failures);
  finish(failures);
}

}  // namespace

TEST(UnloadDeathTest, CodesOutliveDlclose) {
  bool const with_refusal = zarvo_test::seccomp_filters_available();
  if (!with_refusal) {
    std::printf(
        "no seccomp filters here: only the cleared code is used "
        "after dlclose\n");
  }
  EXPECT_EXIT(read_close_and_use(with_refusal), ::testing::ExitedWithCode(0),
              "");
}

namespace {

// One build of plugin.cpp and how it is opened.
struct plugin_case {
  char const* what;
  char const* path;
  int open_flags;
  // Whether the plugin's category objects are surely its own, not merged
  // with anyone's: with hidden visibility, and with clang++, which binds no
  // object process-wide. g++'s "unique" binding of default-visibility
  // objects merges them, and marks the plugin as never to be unloaded.
  bool own_copies;
};

#if defined(__clang__)
constexpr bool default_visibility_has_own_copies = true;
#else
constexpr bool default_visibility_has_own_copies = false;
#endif

// A failure before the codes are used: exit status 2, which the control
// below tells from a use of the codes that failed or crashed.
[[noreturn]] void give_up(std::string const& why) {
  std::fputs((why + "\n").c_str(), stderr);
  _exit(2);
}

// Opens the plugin, has it make its codes, closes it and uses the codes.
// The library is loaded first, as a host linked with it has it. Were it
// loaded as the plugin's dependency instead, its references to its own
// exported type identities could bind to the plugin's copies, and the
// loader would then keep the plugin mapped for the library's sake, hiding
// what the plugin itself must do.
[[noreturn]] void make_close_and_use(plugin_case const& c) {
  if (dlopen(ZARVO_ORVEL_LIBRARY, RTLD_NOW | RTLD_GLOBAL) == nullptr) {
    give_up(std::string("dlopen of the library: ") + dlerror());
  }
  void* plugin = dlopen(c.path, c.open_flags);
  if (plugin == nullptr) give_up(std::string("dlopen: ") + dlerror());
  auto const make = reinterpret_cast<zarvo_test::make_plugin_codes>(
      dlsym(plugin, zarvo_test::make_plugin_codes_name));
  if (make == nullptr) give_up("dlsym failed");
  zarvo_test::plugin_codes codes;
  make(&codes);

  // The premise: the codes point at the plugin's copies, not at the ones
  // this program or the library has, so that only keeping the plugin
  // loaded keeps them usable.
  if (c.own_copies) {
    if (codes.own_system == &system_category() ||
        codes.own_generic == &generic_category()) {
      give_up("the plugin uses this program's category objects");
    }
    if (&codes.system.category() != codes.own_system ||
        &codes.none.category() != codes.own_system ||
        &codes.generic.category() != codes.own_generic ||
        &codes.timed_out.category() != codes.own_generic) {
      give_up("the plugin's codes are not of its own categories");
    }
    if (&codes.from_clock.category() == codes.own_system) {
      give_up("the library's clock cleared with the plugin's category");
    }
  }

  if (dlclose(plugin) != 0) give_up(std::string("dlclose: ") + dlerror());
  std::string failures;
  use_after_close(codes.none, 0, failures);
  use_after_close(codes.system, EINVAL, failures);
  use_after_close(codes.generic, EIO, failures, generic_category());
  use_after_close(codes.timed_out, ETIMEDOUT, failures);
  use_after_close(codes.from_clock, 0, failures);
  finish(failures);
}

int const plain = RTLD_NOW | RTLD_LOCAL;

}  // namespace

// What a plugin author does, by either means, keeps every code usable.
TEST(UnloadDeathTest, PluginKeptLoadedLeavesUsableCodes) {
  plugin_case const cases[] = {
      {"hidden visibility, -z nodelete", ZARVO_TEST_PLUGIN_HIDDEN_NODELETE,
       plain, true},
      {"hidden visibility, RTLD_NODELETE", ZARVO_TEST_PLUGIN_HIDDEN,
       plain | RTLD_NODELETE, true},
      {"default visibility, -z nodelete", ZARVO_TEST_PLUGIN_DEFAULT_NODELETE,
       plain, default_visibility_has_own_copies},
      {"default visibility, RTLD_NODELETE", ZARVO_TEST_PLUGIN_DEFAULT,
       plain | RTLD_NODELETE, default_visibility_has_own_copies},
  };
  for (plugin_case const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(make_close_and_use(c), ::testing::ExitedWithCode(0), "");
  }
}

// The control: a plugin with its own copies that is really unmapped takes
// its codes with it (the child crashes, or finds them wrong), so the cases
// above show what keeping it loaded does. Where dlclose unmaps nothing
// (musl), there is no such control; the build says so.
#ifndef ZARVO_TEST_DLCLOSE_UNMAPS_NOTHING
TEST(UnloadDeathTest, PluginUnloadedTakesItsCodesWithIt) {
  auto const did_not_pass = [](int status) {
    return !WIFEXITED(status) ||
           (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 2);
  };
  EXPECT_EXIT(make_close_and_use(
                  {"hidden visibility", ZARVO_TEST_PLUGIN_HIDDEN, plain, true}),
              did_not_pass, "");
  if (default_visibility_has_own_copies) {
    EXPECT_EXIT(make_close_and_use({"default visibility",
                                    ZARVO_TEST_PLUGIN_DEFAULT, plain, true}),
                did_not_pass, "");
  }
}
#endif  // ZARVO_TEST_DLCLOSE_UNMAPS_NOTHING
