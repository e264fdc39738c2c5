// zarvo/ratio.hpp: compile-time rational numbers.
//
//   using micro = zarvo::ratio<1, 1000000>;
//   static_assert(zarvo::ratio_divide<zarvo::ratio<1>, micro>::num == 1000000);
//
// A ratio is always kept in lowest terms with a positive denominator, so two
// ratios of the same value are the same type.
#ifndef ZARVO_RATIO_HPP
#define ZARVO_RATIO_HPP

#include <cstdint>

namespace zarvo {

namespace detail {

constexpr std::intmax_t abs_value(std::intmax_t x) { return x < 0 ? -x : x; }

constexpr std::intmax_t gcd(std::intmax_t a, std::intmax_t b) {
  a = abs_value(a);
  b = abs_value(b);
  while (b != 0) {
    std::intmax_t const r = a % b;
    a = b;
    b = r;
  }
  return a == 0 ? 1 : a;
}

constexpr std::intmax_t sign(std::intmax_t x) { return x < 0 ? -1 : 1; }

}  // namespace detail

// N/D with N and D signed 64-bit; `num` and `den` are the reduced terms.
template <std::intmax_t N, std::intmax_t D = 1>
class ratio {
  static_assert(D != 0, "ratio with a zero denominator");

 public:
  static constexpr std::intmax_t num = detail::sign(D) * N / detail::gcd(N, D);
  static constexpr std::intmax_t den = detail::abs_value(D) / detail::gcd(N, D);
  using type = ratio<num, den>;
};

// R1 / R2 in lowest terms. Cross-reducing first keeps the products small for
// the periods clocks use (1/1000000000 divided by 1/1 and back).
template <class R1, class R2>
struct ratio_divide_impl {
 private:
  static constexpr std::intmax_t gn = detail::gcd(R1::num, R2::num);
  static constexpr std::intmax_t gd = detail::gcd(R1::den, R2::den);

 public:
  using type = typename ratio<(R1::num / gn) * (R2::den / gd),
                              (R1::den / gd) * (R2::num / gn)>::type;
};

template <class R1, class R2>
using ratio_divide = typename ratio_divide_impl<R1, R2>::type;

template <class R1, class R2>
struct ratio_multiply_impl {
 private:
  static constexpr std::intmax_t g1 = detail::gcd(R1::num, R2::den);
  static constexpr std::intmax_t g2 = detail::gcd(R2::num, R1::den);

 public:
  using type = typename ratio<(R1::num / g1) * (R2::num / g2),
                              (R1::den / g2) * (R2::den / g1)>::type;
};

template <class R1, class R2>
using ratio_multiply = typename ratio_multiply_impl<R1, R2>::type;

template <class R1, class R2>
struct ratio_equal {
  static constexpr bool value = R1::num == R2::num && R1::den == R2::den;
};

using nano = ratio<1, 1000000000>;
using micro = ratio<1, 1000000>;
using milli = ratio<1, 1000>;

}  // namespace zarvo

#endif  // ZARVO_RATIO_HPP
