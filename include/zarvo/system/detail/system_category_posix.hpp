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

// Whether ev is 0 or one of the errno values that have a portable name. The
// table is written with the names, so it holds whatever numbers the platform
// that builds it gives them; where two names share a number (EAGAIN and
// EWOULDBLOCK) the repeat is harmless, since only presence is asked.
inline bool is_generic_value(int ev) noexcept {
  static int const gen[] = {
      0,           EAFNOSUPPORT, EADDRINUSE,   EADDRNOTAVAIL, EISCONN,
      E2BIG,       EDOM,         EFAULT,       EBADF,         EBADMSG,
      EPIPE,       ECONNABORTED, EALREADY,     ECONNREFUSED,  ECONNRESET,
      EXDEV,       EDESTADDRREQ, EBUSY,        ENOTEMPTY,     ENOEXEC,
      EEXIST,      EFBIG,        ENAMETOOLONG, ENOSYS,        EHOSTUNREACH,
      EIDRM,       EILSEQ,       ENOTTY,       EINTR,         EINVAL,
      ESPIPE,      EIO,          EISDIR,       EMSGSIZE,      ENETDOWN,
      ENETRESET,   ENETUNREACH,  ENOBUFS,      ECHILD,        ENOLINK,
      ENOLCK,      ENODATA,      ENOMSG,       ENOPROTOOPT,   ENOSPC,
      ENOSR,       ENXIO,        ENODEV,       ENOENT,        ESRCH,
      ENOTDIR,     ENOTSOCK,     ENOSTR,       ENOTCONN,      ENOMEM,
      ENOTSUP,     ECANCELED,    EINPROGRESS,  EPERM,         EOPNOTSUPP,
      EWOULDBLOCK, EOWNERDEAD,   EACCES,       EPROTO,        EPROTONOSUPPORT,
      EROFS,       EDEADLK,      EAGAIN,       ERANGE,        ENOTRECOVERABLE,
      ETIME,       ETXTBSY,      ETIMEDOUT,    ENFILE,        EMFILE,
      EMLINK,      ELOOP,        EOVERFLOW,    EPROTOTYPE};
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

#endif  // ZARVO_SYSTEM_DETAIL_SYSTEM_CATEGORY_POSIX_HPP
