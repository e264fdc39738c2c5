// Error codes the library wrote stay usable after the library is closed.
// They point at the library's own category objects, so the library must
// stay mapped once it is loaded. Each case runs in a forked child, since a
// library that does unmap takes the child down with it.
#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/system_clocks.hpp>
#include <zarvo/system/error_code.hpp>

#include "support/refuse_system_call.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef ZARVO_ORVEL_LIBRARY
#error "ZARVO_ORVEL_LIBRARY names the library to load"
#endif

namespace orvel = zarvo::orvel;
using zarvo::system::error_code;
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

// Everything calling code may do with a code: compare it, ask its category
// for its name and identity, and ask for its message.
void use_after_close(error_code const& ec, int value, std::string& failures) {
  expect(ec.value() == value, "value", failures);
  expect(ec.failed() == (value != 0), "failed", failures);
  expect(ec == error_code(value, system_category()), "== a fresh code",
         failures);
  expect(ec.category() == system_category(), "category() ==", failures);
  expect(std::strcmp(ec.category().name(), "system") == 0, "name()", failures);
  if (value != 0) {
    expect(ec.message() == std::strerror(value), "message()", failures);
    expect(ec.default_error_condition().value() == value,
           "default_error_condition()", failures);
  }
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
    if (!test_support::refuse_system_call(SYS_times, EINVAL)) {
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
  bool const with_refusal = test_support::seccomp_filters_available();
  if (!with_refusal) {
    std::printf(
        "no seccomp filters here: only the cleared code is used "
        "after dlclose\n");
  }
  EXPECT_EXIT(read_close_and_use(with_refusal), ::testing::ExitedWithCode(0),
              "");
}
