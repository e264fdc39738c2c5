// Code as one writes it for the standard <chrono>, <ratio> and
// <system_error>, against ours: ratio arithmetic, duration literals,
// rounding a time point, high_resolution_clock, errc, an error enumeration
// of one's own, and codes as keys of an unordered map. C++20 code:
// standard_code_cxx20.cpp.
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/io.hpp>

#include <cerrno>
#include <iostream>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace orvel = zarvo::orvel;
namespace sys = zarvo::system;

namespace config {

// A failure of one's own, with its own category.
enum class load_error { missing_key = 1, bad_value = 2 };

class load_category final : public sys::error_category {
 public:
  char const* name() const noexcept override { return "config"; }
  std::string message(int ev) const override {
    return ev == 1 ? "missing key" : "bad value";
  }
  // A bad value is, portably, an invalid argument.
  sys::error_condition default_error_condition(int ev) const noexcept override {
    if (ev == 2) return sys::errc::invalid_argument;
    return error_category::default_error_condition(ev);
  }
};

sys::error_code make_error_code(load_error e) noexcept {
  static load_category const category;
  return sys::error_code(static_cast<int>(e), category);
}

}  // namespace config

template <>
struct zarvo::system::is_error_code_enum<config::load_error> : std::true_type {
};

int main() {
  // Ratios: exact, in lowest terms, compared without overflow.
  using half = zarvo::ratio_add<zarvo::ratio<1, 3>, zarvo::ratio<1, 6>>;
  static_assert(std::is_same<half, zarvo::ratio<1, 2>>::value, "");
  static_assert(zarvo::ratio_less_v<half, zarvo::ratio<2, 3>>, "");

  // The standard's duration literals, in C++17 too.
  using namespace orvel::literals;
  constexpr orvel::milliseconds timeout = 2s + 250ms;
  std::cout << "timeout: " << timeout << '\n';  // 2250ms

  // Rounding a reading, keeping its clock.
  using clock = orvel::high_resolution_clock;  // steady_clock
  clock::time_point const now = clock::now();
  auto const whole = orvel::floor<orvel::seconds>(now);
  auto const nearest_ms = orvel::round<orvel::milliseconds>(now);
  std::cout << "steady: " << whole << " <= " << nearest_ms << '\n';

  // errc against a code of any category.
  sys::error_code ec = config::load_error::bad_value;
  std::cout << ec << " is an invalid argument: " << std::boolalpha
            << (ec == sys::errc::invalid_argument) << '\n';

  // Counting failures by code.
  std::unordered_map<sys::error_code, int> seen;
  ++seen[config::load_error::missing_key];
  ++seen[config::load_error::missing_key];
  ++seen[sys::error_code(EINVAL, sys::system_category())];
  for (auto const& entry : seen) {
    std::cout << entry.first << " (" << entry.first.message()
              << "): " << entry.second << '\n';
  }

  try {
    throw sys::system_error(ec, "loading settings.ini");
  } catch (sys::system_error const& e) {
    std::cout << e.what() << '\n';  // loading settings.ini: bad value
  }
  return 0;
}
