// zarvo/system/detail/system_category_posix.hpp: which system values also
// have a portable, generic meaning. Included by error_code.hpp once the code
// and condition types are complete.
//
// Included on its own, it includes error_code.hpp first, outside its guard,
// so that error_code.hpp brings it in at that point and this copy adds
// nothing.
#include <zarvo/system/error_code.hpp>

#ifndef ZARVO_SYSTEM_DETAIL_SYSTEM_CATEGORY_POSIX_HPP
#define ZARVO_SYSTEM_DETAIL_SYSTEM_CATEGORY_POSIX_HPP

#include <cerrno>

namespace zarvo {
namespace system {
namespace detail {

// Whether ev is 0 or one of the errno values that have a portable name: the
// values of the errc enumerators. The table holds whatever numbers the
// platform that builds it gives the names; where two names share a number
// (EAGAIN and EWOULDBLOCK) the repeat is harmless, since only presence is
// asked.
inline bool is_generic_value(int ev) noexcept {
#define ZARVO_SYSTEM_DETAIL_ERRC_VALUE(name, value) \
  static_cast<int>(errc::name),
  static int const gen[] = {
      0, ZARVO_SYSTEM_DETAIL_ERRC_LIST(ZARVO_SYSTEM_DETAIL_ERRC_VALUE)};
#undef ZARVO_SYSTEM_DETAIL_ERRC_VALUE
  static_assert(sizeof(gen) / sizeof(gen[0]) == 79,
                "0 and the 78 portable errno names");
  for (int const v : gen) {
    if (v == ev) return true;
  }
  return false;
}

// The portable condition of a system value: the same value, in the generic
// category where it has a portable meaning, else still in the system one.
inline error_condition system_category_default_error_condition_posix(
    int ev) noexcept {
  if (is_generic_value(ev)) return error_condition(ev, generic_category());
  return error_condition(ev, system_category());
}

}  // namespace detail
}  // namespace system
}  // namespace zarvo

// Both uses of the list of portable names are done: the enumeration in
// error_code.hpp, which is always read before this file, and the table.
#undef ZARVO_SYSTEM_DETAIL_ERRC_LIST

#endif  // ZARVO_SYSTEM_DETAIL_SYSTEM_CATEGORY_POSIX_HPP
