// Categories of the tests' own, for what the built-in ones cannot show.
#ifndef ZARVO_TEST_SUPPORT_TEST_CATEGORIES_HPP
#define ZARVO_TEST_SUPPORT_TEST_CATEGORIES_HPP

#include <zarvo/system/error_code.hpp>

#include <stdexcept>
#include <string>

namespace zarvo_test {

// The id the system category is known by everywhere.
constexpr unsigned long long system_id = 0x8FAFD21E25C5E09BULL;

// Has the system category's id, so it equals the system category, but counts
// every value, 0 included, as a failure and maps nothing: the id must not be
// taken as licence to skip asking a category.
class system_twin_category final : public zarvo::system::error_category {
 public:
  system_twin_category() noexcept : error_category(system_id) {}
  char const* name() const noexcept override { return "system-twin"; }
  std::string message(int) const override { return "system-twin"; }
  bool failed(int) const noexcept override { return true; }
};

// Leaves the bounded message to error_category; its text is whatever the
// test puts in `text`, embedded NULs and all.
class echo_category final : public zarvo::system::error_category {
 public:
  echo_category() noexcept : error_category(0) {}
  char const* name() const noexcept override { return "echo"; }
  std::string message(int) const override { return text; }
  std::string text;
};

// Its text can never be built, as when memory runs out.
class throwing_category final : public zarvo::system::error_category {
 public:
  throwing_category() noexcept : error_category(0) {}
  char const* name() const noexcept override { return "throwing"; }
  std::string message(int) const override {
    throw std::runtime_error("no text");
  }
};

// One of four categories chosen by the low two bits of a fuzzer's byte:
// generic, system, then the two above.
inline zarvo::system::error_category const& category_by_mode(
    unsigned mode, echo_category const& echo,
    throwing_category const& throwing) noexcept {
  switch (mode & 3) {
    case 0:
      return zarvo::system::generic_category();
    case 1:
      return zarvo::system::system_category();
    case 2:
      return echo;
    default:
      return throwing;
  }
}

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_TEST_CATEGORIES_HPP
