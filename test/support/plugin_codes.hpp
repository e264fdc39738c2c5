// What the test plugin (plugin.cpp, beside unload_test.cpp) hands its host:
// codes and a condition it made of the built-in categories, as a plugin of a
// user's makes them, and the category objects it sees, so that the host can
// tell whether they are the plugin's own copies.
#ifndef ZARVO_TEST_SUPPORT_PLUGIN_CODES_HPP
#define ZARVO_TEST_SUPPORT_PLUGIN_CODES_HPP

#include <zarvo/system/error_code.hpp>

namespace zarvo_test {

struct plugin_codes {
  zarvo::system::error_code none;            // default-constructed: 0, system
  zarvo::system::error_code system;          // EINVAL in system_category()
  zarvo::system::error_code generic;         // EIO in generic_category()
  zarvo::system::error_condition timed_out;  // errc::timed_out
  zarvo::system::error_code from_clock;      // cleared by the library's clock
  zarvo::system::error_category const* own_system;
  zarvo::system::error_category const* own_generic;
};

// The plugin's one export, extern "C" so that dlsym finds it by this name.
using make_plugin_codes = void (*)(plugin_codes*);
constexpr char const make_plugin_codes_name[] = "zarvo_test_make_plugin_codes";

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_PLUGIN_CODES_HPP
