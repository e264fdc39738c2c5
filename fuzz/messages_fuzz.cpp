// The message texts of the built-in categories and of a category that relies
// on error_category's own bounded message: for any value and any buffer
// length up to 512, the bounded form writes only inside its len bytes, always
// terminates what it writes, and gives a prefix of the full text (or the
// constant text it documents).
//
// Input: mode (1 byte: bits 0-1 pick the category, bit 2 makes strerror give
// no text), the value (4 bytes), len (2 bytes, taken mod 513), the byte the
// buffer is filled with, then the text the echoing category gives.
#include "fuzz_target.hpp"

#include <zarvo/system/error_code.hpp>

#include "fake/fake_platform.hpp"
#include "support/test_categories.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zarvo_test::echo_category;
using zarvo_test::throwing_category;

using zarvo::system::error_category;
using zarvo::system::error_code;
using zarvo::system::error_condition;

constexpr std::size_t guard = 16;
constexpr unsigned long max_len = 512;

std::string quoted(char const* p, std::size_t n) {
  return "\"" + std::string(p, n) + "\"";
}

// The index of the first of n bytes that no longer holds fill, or n.
std::size_t first_changed(char const* p, std::size_t n, char fill) {
  std::size_t i = 0;
  while (i < n && p[i] == fill) ++i;
  return i;
}

// The bounded message into exactly len heap bytes, so that the address
// sanitizer sees any write past them; the text it gives must agree with the
// guarded run.
void check_exact_buffer(error_category const& cat, int ev, unsigned long len,
                        std::string const& guarded_result, bool into_buffer) {
  std::unique_ptr<char[]> exact(new char[len]);
  char const* const r = cat.message(ev, exact.get(), len);
  FUZZ_CHECK((r == exact.get()) == into_buffer)
      << cat.name() << " ev " << ev << " len " << len;
  if (len == 0 || r == nullptr) return;
  FUZZ_CHECK(std::string(r) == guarded_result)
      << cat.name() << " ev " << ev << " len " << len << ": " << r << " vs "
      << guarded_result;
}

}  // namespace

int run_one(std::uint8_t const* data, std::size_t size) {
  zarvo_test::fake::scoped_reset const fake_guard;
  fuzz::input in(data, size);
  std::uint8_t const mode = in.take<std::uint8_t>();
  int const ev = in.take<std::int32_t>();
  unsigned long const len = in.take<std::uint16_t>() % (max_len + 1);
  char const fill = static_cast<char>(in.take<std::uint8_t>());

  static echo_category echo;
  static throwing_category throwing;
  echo.text = in.rest_as_bytes();

  bool const built_in = (mode & 3) < 2;
  bool const no_platform_text = built_in && (mode & 4) != 0;
  error_category const& cat =
      zarvo_test::category_by_mode(mode, echo, throwing);

  // The full text, from the platform as it answers now (copied at once), or
  // the constants for a platform without text and a category without one.
  std::string full;
  bool has_text = true;
  char const* constant = nullptr;
  if (built_in) {
    if (no_platform_text) {
      zarvo_test::fake::strerror_returns_null();
      full = "Unknown error";
      has_text = false;
      constant = "Unknown error";
    } else {
      full = std::strerror(ev);
    }
  } else if (&cat == &echo) {
    full = echo.text;
  } else {
    has_text = false;
    constant = "Message text unavailable";
  }

  if (&cat != &throwing) {
    std::string const m = cat.message(ev);
    FUZZ_CHECK(m == full) << cat.name() << " ev " << ev << ": " << m;
    FUZZ_CHECK(error_code(ev, cat).message() == m)
        << cat.name() << " ev " << ev;
    FUZZ_CHECK(error_condition(ev, cat).message() == m)
        << cat.name() << " ev " << ev;
  }

  // len bytes between two guards, all holding the fill byte.
  std::vector<char> storage(guard + len + guard, fill);
  char* const buffer = storage.data() + guard;
  char const* const r = cat.message(ev, buffer, len);

  std::size_t const before = first_changed(storage.data(), guard, fill);
  FUZZ_CHECK(before == guard)
      << cat.name() << " ev " << ev << " len " << len << ": wrote "
      << (guard - before) << " bytes before the buffer";
  std::size_t const past = first_changed(buffer + len, guard, fill);
  FUZZ_CHECK(past == guard) << cat.name() << " ev " << ev << " len " << len
                            << ": wrote byte " << past << " past the buffer";
  FUZZ_CHECK(r != nullptr) << cat.name() << " ev " << ev << " len " << len;
  if (r == nullptr) return 0;

  // Nothing fits in no room; one byte holds just the terminator, before any
  // text is looked for.
  bool const into_buffer = len < 2 || has_text;
  FUZZ_CHECK((r == buffer) == into_buffer)
      << cat.name() << " ev " << ev << " len " << len
      << (into_buffer ? ": the text must be in the buffer"
                      : ": the constant text must be returned");
  std::string result;
  if (len == 0) {
    // Guards checked above; there is nothing in between.
  } else if (r == buffer) {
    std::size_t const n = static_cast<std::size_t>(
        std::find(buffer, buffer + len, '\0') - buffer);
    FUZZ_CHECK(n < len) << cat.name() << " ev " << ev << " len " << len
                        << ": unterminated " << quoted(buffer, len);
    if (n == len) return 0;
    result.assign(buffer, n);
    // The text as a C string: a category's embedded NUL ends it.
    std::string const expected =
        len == 1 ? std::string() : std::string(full.c_str()).substr(0, len - 1);
    FUZZ_CHECK(result == expected)
        << cat.name() << " ev " << ev << " len " << len << ": "
        << quoted(buffer, n) << ", expected "
        << quoted(expected.data(), expected.size());
  } else {
    result = r;
    FUZZ_CHECK(constant != nullptr && result == constant)
        << cat.name() << " ev " << ev << " len " << len << ": " << result;
    std::size_t const written = first_changed(buffer, len, fill);
    FUZZ_CHECK(written == len) << cat.name() << " ev " << ev << " len " << len
                               << ": the constant text was returned but byte "
                               << written << " of the buffer was written";
  }

  check_exact_buffer(cat, ev, len, result, r == buffer);
  return 0;
}
