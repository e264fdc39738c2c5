// system_error with any text (NUL-free, empty included) and any value: what()
// is "<text>: <message>", or the message alone for an empty text, the same on
// every call and in every copy, made before or after the first what(), and
// in the copies that throwing, cloning and rethrowing make.
//
// Input: mode (1 byte: bits 0-1 pick the category, bit 2 makes strerror give
// no text), the value (4 bytes), the text's length (2 bytes), the text, then
// the message the echoing category gives. NUL bytes are dropped from both.
#include "fuzz_target.hpp"

#include <zarvo/system/error_code.hpp>
#include <zarvo/system/system_error.hpp>
#include <zarvo/throw_exception.hpp>

#include "fake/fake_platform.hpp"
#include "support/test_categories.hpp"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using zarvo_test::echo_category;
using zarvo_test::throwing_category;

using zarvo::exception_detail::clone_base;
using zarvo::system::error_category;
using zarvo::system::error_code;
using zarvo::system::system_error;

void check_what(system_error const& e, std::string const& expected,
                char const* which) {
  char const* const first = e.what();
  FUZZ_CHECK(first != nullptr) << which;
  if (first == nullptr) return;
  FUZZ_CHECK(first == expected)
      << which << ": \"" << first << "\", expected \"" << expected << "\"";
  // The pointer and its text stay as they were.
  char const* const second = e.what();
  FUZZ_CHECK(second == first && expected == second) << which;
}

void check_code(system_error const& e, error_code const& expected,
                char const* which) {
  FUZZ_CHECK(e.code() == expected &&
             &e.code().category() == &expected.category() &&
             e.code().failed() == expected.failed())
      << which << ": " << e.code().category().name() << " " << e.code().value();
}

}  // namespace

int run_one(std::uint8_t const* data, std::size_t size) {
  zarvo_test::fake::scoped_reset const fake_guard;
  fuzz::input in(data, size);
  std::uint8_t const mode = in.take<std::uint8_t>();
  int const ev = in.take<std::int32_t>();
  std::string const text = in.take_text(in.take<std::uint16_t>());

  static echo_category echo;
  static throwing_category const throwing;
  echo.text = in.rest_as_text();

  error_category const& cat =
      zarvo_test::category_by_mode(mode, echo, throwing);

  std::string expected;
  if (&cat == &throwing) {
    expected = text;
  } else {
    std::string message;
    if (&cat == &echo) {
      message = echo.text;
    } else if ((mode & 4) != 0) {
      zarvo_test::fake::strerror_returns_null();
      message = "Unknown error";
    } else {
      message = std::strerror(ev);
    }
    expected = text.empty() ? message : text + ": " + message;
  }
  error_code const code(ev, cat);

  system_error const e(ev, cat, text.c_str());
  check_code(e, code, "original");
  // A copy made before the first what() composes its own text.
  system_error const early_copy(e);
  FUZZ_CHECK(text == e.std::runtime_error::what())
      << "construction text \"" << e.std::runtime_error::what() << "\"";
  check_what(e, expected, "original");
  check_what(early_copy, expected, "copy made before what()");
  check_code(early_copy, code, "copy made before what()");

  system_error const late_copy(e);
  check_what(late_copy, expected, "copy made after what()");
  check_code(late_copy, code, "copy made after what()");

  system_error assigned(0, zarvo::system::generic_category(), "before");
  assigned = e;
  check_what(assigned, expected, "assigned");
  check_code(assigned, code, "assigned");

  // Thrown as the library throws it, then cloned and rethrown by a handler
  // that knows only clone_base.
  try {
    zarvo::throw_exception(e);
  } catch (clone_base const& thrown) {
    auto const* as_error = dynamic_cast<system_error const*>(&thrown);
    FUZZ_CHECK(as_error != nullptr) << "thrown object is no system_error";
    if (as_error != nullptr) {
      check_what(*as_error, expected, "thrown");
      check_code(*as_error, code, "thrown");
    }
    std::unique_ptr<clone_base const> const clone(thrown.clone());
    auto const* cloned = dynamic_cast<system_error const*>(clone.get());
    FUZZ_CHECK(cloned != nullptr) << "clone is no system_error";
    if (cloned != nullptr) {
      check_what(*cloned, expected, "clone");
      check_code(*cloned, code, "clone");
    }
    try {
      clone->rethrow();
    } catch (system_error const& rethrown) {
      check_what(rethrown, expected, "rethrown");
      check_code(rethrown, code, "rethrown");
    }
  }
  return 0;
}
