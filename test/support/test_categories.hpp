// Categories of the tests' own, for what the built-in ones cannot show.
#ifndef ZARVO_TEST_SUPPORT_TEST_CATEGORIES_HPP
#define ZARVO_TEST_SUPPORT_TEST_CATEGORIES_HPP

#include <zarvo/system/error_code.hpp>

#include <stdexcept>
#include <string>

namespace zarvo_test {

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

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_TEST_CATEGORIES_HPP
