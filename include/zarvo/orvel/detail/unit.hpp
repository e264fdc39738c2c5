// zarvo/orvel/detail/unit.hpp: the unit symbols that printing and fmt
// formatting share, so that both spell a duration the same way.
#ifndef ZARVO_ORVEL_DETAIL_UNIT_HPP
#define ZARVO_ORVEL_DETAIL_UNIT_HPP

namespace zarvo {
namespace orvel {
namespace detail {

// The symbol of a period with a name of its own, or null; any other period
// is written [N]s or [N/D]s, in seconds. "us" is ASCII, so that the text is
// the same in every encoding.
template <class Period>
constexpr char const* unit_symbol() {
  return Period::num == 1 && Period::den == 1000000000 ? "ns"
         : Period::num == 1 && Period::den == 1000000  ? "us"
         : Period::num == 1 && Period::den == 1000     ? "ms"
         : Period::num == 1 && Period::den == 1        ? "s"
         : Period::num == 60 && Period::den == 1       ? "min"
         : Period::num == 3600 && Period::den == 1     ? "h"
         : Period::num == 86400 && Period::den == 1    ? "d"
                                                       : nullptr;
}

}  // namespace detail
}  // namespace orvel
}  // namespace zarvo

#endif  // ZARVO_ORVEL_DETAIL_UNIT_HPP
