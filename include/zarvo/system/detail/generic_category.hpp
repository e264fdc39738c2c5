// zarvo/system/detail/generic_category.hpp: the message texts of the built-in
// categories, which both read a value as an errno number.
#ifndef ZARVO_SYSTEM_DETAIL_GENERIC_CATEGORY_HPP
#define ZARVO_SYSTEM_DETAIL_GENERIC_CATEGORY_HPP

#include <cstring>
#include <string>

namespace zarvo {
namespace system {
namespace detail {

// The platform's text for ev, copied at once because strerror may reuse its
// buffer on the next call. Throws only when the string cannot be allocated.
inline std::string generic_error_category_message(int ev) {
  char const* text = std::strerror(ev);
  return text != nullptr ? std::string(text) : std::string("Unknown error");
}

// Writes at most len - 1 characters of the text and always a terminating NUL
// into buffer, allocating nothing. Returns buffer, or the constant "Unknown
// error" (with the buffer untouched) when the platform has no text. Callers
// must use the returned pointer, not the buffer.
inline char const* generic_error_category_message(int ev, char* buffer,
                                                  unsigned long len) noexcept {
  if (len == 0) return buffer;
  if (len == 1) {
    buffer[0] = '\0';
    return buffer;
  }
  char const* text = std::strerror(ev);
  if (text == nullptr) return "Unknown error";
  std::strncpy(buffer, text, len - 1);
  buffer[len - 1] = '\0';
  return buffer;
}

}  // namespace detail
}  // namespace system
}  // namespace zarvo

#endif  // ZARVO_SYSTEM_DETAIL_GENERIC_CATEGORY_HPP
