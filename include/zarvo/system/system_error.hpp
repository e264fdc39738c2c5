// zarvo/system/system_error.hpp: the exception the clocks throw.
//
//   try {
//     auto t = zarvo::orvel::steady_clock::now(zarvo::throws());
//   } catch (zarvo::system::system_error const& e) {
//     std::cerr << e.what() << '\n';   // "orvel::steady_clock: <message>"
//     int v = e.code().value();
//   }
//
// It carries the failure as an error_code and the name of the operation that
// failed. The full message, "<text>: <category message>", is composed on the
// first what() and kept, so composing costs nothing until somebody asks.
#ifndef ZARVO_SYSTEM_SYSTEM_ERROR_HPP
#define ZARVO_SYSTEM_SYSTEM_ERROR_HPP

#include <zarvo/system/error_code.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace zarvo {
namespace system {

class system_error : public std::runtime_error {
 public:
  // Each throws std::bad_alloc when the text cannot be copied. Without a
  // text, what() is the category's message alone.
  system_error(int ev, error_category const& cat, char const* text)
      : std::runtime_error(text), stored_code(ev, cat) {}
  system_error(int ev, error_category const& cat, std::string const& text)
      : std::runtime_error(text), stored_code(ev, cat) {}
  system_error(int ev, error_category const& cat)
      : std::runtime_error(""), stored_code(ev, cat) {}
  system_error(error_code ec, char const* text)
      : std::runtime_error(text), stored_code(ec) {}
  system_error(error_code ec, std::string const& text)
      : std::runtime_error(text), stored_code(ec) {}
  system_error(error_code ec) : std::runtime_error(""), stored_code(ec) {}

  // Copies the composed message too, if there is one; a copy made before the
  // first what() composes its own.
  system_error(system_error const&) = default;
  system_error& operator=(system_error const&) = default;

  ~system_error() noexcept override {}

  // The failure's value and category.
  error_code const& code() const noexcept { return stored_code; }

  // "<text>: <message>", or the message alone for an empty text. Never
  // throws: if composing fails, the construction text comes back instead and
  // a later call tries again. Once composed, the pointer stays valid, and its
  // text unchanged, while the object lives.
  char const* what() const noexcept override {
    if (what_cache.empty()) {
      // Composed aside and swapped in whole, so that a failure halfway
      // never leaves half a message behind for later calls and copies; and
      // at its final size, so that it is allocated once.
      try {
        char const* const text = std::runtime_error::what();
        std::string const message = stored_code.message();
        std::size_t const text_size = std::char_traits<char>::length(text);
        std::string composed;
        composed.reserve(text_size + 2 + message.size());
        composed.append(text, text_size);
        if (!composed.empty()) composed.append(": ", 2);
        composed.append(message);
        what_cache.swap(composed);
      } catch (...) {
        return std::runtime_error::what();
      }
    }
    return what_cache.c_str();
  }

 private:
  error_code stored_code;
  mutable std::string what_cache;
};

}  // namespace system
}  // namespace zarvo

#endif  // ZARVO_SYSTEM_SYSTEM_ERROR_HPP
