// zarvo/system/detail/generic_category.hpp: the message texts of the built-in
// categories, which both read a value as an errno number, and the bounded
// copy every bounded message makes.
#ifndef ZARVO_SYSTEM_DETAIL_GENERIC_CATEGORY_HPP
#define ZARVO_SYSTEM_DETAIL_GENERIC_CATEGORY_HPP

#include <cstring>
#include <string>

namespace zarvo {
namespace system {
namespace detail {

// The two ends of every bounded message, which writes at most len - 1
// characters and always a terminating NUL into len bytes at buffer. A
// buffer of fewer than two bytes has no room for a character: it is made
// the empty string (len 1) or left alone (len 0), and the text is never
// asked for.
inline bool bounded_buffer_has_room(char* buffer, unsigned long len) noexcept {
  if (len == 1) buffer[0] = '\0';
  return len > 1;
}

// Copies text into a buffer that has room, padding with NULs as strncpy
// does and cutting it at len - 1 characters. Returns buffer.
inline char const* copy_bounded(char const* text, char* buffer,
                                unsigned long len) noexcept {
  std::strncpy(buffer, text, len - 1);
  buffer[len - 1] = '\0';
  return buffer;
}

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
  if (!bounded_buffer_has_room(buffer, len)) return buffer;
  char const* text = std::strerror(ev);
  if (text == nullptr) return "Unknown error";
  return copy_bounded(text, buffer, len);
}

}  // namespace detail
}  // namespace system
}  // namespace zarvo

#endif  // ZARVO_SYSTEM_DETAIL_GENERIC_CATEGORY_HPP
