// Error enumerations of a user's own, plugged in as code written for the
// standard plugs them in: through the traits and argument-dependent lookup.
// parse_error is a code enumeration whose category maps one value to a
// portable condition; retry is a condition enumeration that system codes
// meet.
#ifndef ZARVO_TEST_SUPPORT_USER_ERROR_ENUMS_HPP
#define ZARVO_TEST_SUPPORT_USER_ERROR_ENUMS_HPP

#include <zarvo/system/error_code.hpp>

#include <cerrno>
#include <string>
#include <type_traits>

namespace parser {

enum class parse_error { ok = 0, bad_digit = 1, too_long = 2 };

// A category written as for the standard library: default-constructed, so
// known by its address. It maps too_long to the portable overflow condition.
class parse_category final : public zarvo::system::error_category {
 public:
  char const* name() const noexcept override { return "parse"; }
  std::string message(int ev) const override {
    return ev == 1 ? "bad digit" : ev == 2 ? "too long" : "parse error";
  }
  zarvo::system::error_condition default_error_condition(
      int ev) const noexcept override {
    if (ev == 2) return zarvo::system::errc::value_too_large;
    return error_category::default_error_condition(ev);
  }
};

inline parse_category const& parse_category_instance() {
  static parse_category const instance;
  return instance;
}

// Found by argument-dependent lookup from inside error_code.
inline zarvo::system::error_code make_error_code(parse_error e) noexcept {
  return zarvo::system::error_code(static_cast<int>(e),
                                   parse_category_instance());
}

// A condition of its own: "worth retrying", met by system codes that say
// the call was interrupted or should be tried again.
enum class retry { worth_it = 1 };

class retry_category final : public zarvo::system::error_category {
 public:
  retry_category() noexcept : error_category(0) {}
  char const* name() const noexcept override { return "retry"; }
  std::string message(int) const override { return "worth retrying"; }
  bool equivalent(zarvo::system::error_code const& code,
                  int condition) const noexcept override {
    return condition == 1 &&
           code.category() == zarvo::system::system_category() &&
           (code.value() == EINTR || code.value() == EAGAIN);
  }
};

inline retry_category const& retry_category_instance() {
  static retry_category const instance;
  return instance;
}

inline zarvo::system::error_condition make_error_condition(retry e) noexcept {
  return zarvo::system::error_condition(static_cast<int>(e),
                                        retry_category_instance());
}

}  // namespace parser

template <>
struct zarvo::system::is_error_code_enum<parser::parse_error> : std::true_type {
};
template <>
struct zarvo::system::is_error_condition_enum<parser::retry> : std::true_type {
};

#endif  // ZARVO_TEST_SUPPORT_USER_ERROR_ENUMS_HPP
