// zarvo/orvel/detail/system.hpp: the test for the throws() sentinel.
#ifndef ZARVO_ORVEL_DETAIL_SYSTEM_HPP
#define ZARVO_ORVEL_DETAIL_SYSTEM_HPP

#include <zarvo/system/error_code.hpp>

namespace zarvo {
namespace orvel {

// Whether ec is the throws() sentinel. Compares addresses only: the sentinel
// is never read.
inline bool is_throws(system::error_code& ec) noexcept {
  return &ec == zarvo::detail::throws();
}

}  // namespace orvel
}  // namespace zarvo

#endif  // ZARVO_ORVEL_DETAIL_SYSTEM_HPP
