// A plugin as a user writes one: it includes the library's headers, reads a
// clock and makes codes of the built-in categories, whose objects it has
// copies of (the accessors are inline). The host loads it, takes the codes
// and closes it; unload_test.cpp builds it with and without what keeps it
// loaded.
#include <zarvo/orvel/system_clocks.hpp>
#include <zarvo/system/error_code.hpp>

#include "support/plugin_codes.hpp"

#include <cerrno>

extern "C" __attribute__((visibility("default"))) void
zarvo_test_make_plugin_codes(zarvo_test::plugin_codes* out) {
  using namespace zarvo::system;
  out->none = error_code();
  out->system = error_code(EINVAL, system_category());
  out->generic = error_code(EIO, generic_category());
  out->timed_out = errc::timed_out;
  out->from_clock = error_code(EIO, generic_category());
  (void)zarvo::orvel::steady_clock::now(out->from_clock);
  out->own_system = &system_category();
  out->own_generic = &generic_category();
}
