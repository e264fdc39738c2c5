// zarvo/ratio.hpp: compile-time rational numbers.
//
//   using micro = zarvo::ratio<1, 1000000>;
//   static_assert(zarvo::ratio_divide<zarvo::ratio<1>, micro>::num == 1000000);
//   static_assert(zarvo::ratio_less_v<zarvo::ratio<1, 3>, zarvo::ratio<1, 2>>);
//   using sum = zarvo::ratio_add<zarvo::ratio<1, 3>, zarvo::ratio<1, 6>>;
//   // sum is ratio<1, 2>
//
// A ratio is always kept in lowest terms with a positive denominator, so two
// ratios of the same value are the same type. Arithmetic whose exact result
// does not fit in intmax_t stops the compile with a message saying so;
// comparisons never overflow.
#ifndef ZARVO_RATIO_HPP
#define ZARVO_RATIO_HPP

#include <cstdint>
#include <type_traits>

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

constexpr std::intmax_t intmax_max = INTMAX_MAX;

// Whether a * b and a + b are representable, for terms of a ratio (never
// INTMAX_MIN), asked before the operation so that it never overflows.
constexpr bool product_fits(std::intmax_t a, std::intmax_t b) {
  return a == 0 || b == 0 || abs_value(b) <= intmax_max / abs_value(a);
}

constexpr bool sum_fits(std::intmax_t a, std::intmax_t b) {
  return b >= 0 ? a <= intmax_max - b : a >= -intmax_max - b;
}

}  // namespace detail

// N/D with N and D signed 64-bit; `num` and `den` are the reduced terms.
template <std::intmax_t N, std::intmax_t D = 1>
class ratio {
  static_assert(D != 0, "ratio with a zero denominator");
  // -INTMAX_MIN does not exist, and reducing takes the absolute values.
  static_assert(N != INTMAX_MIN && D != INTMAX_MIN,
                "ratio term out of range: INTMAX_MIN has no absolute value");

 public:
  static constexpr std::intmax_t num = detail::sign(D) * N / detail::gcd(N, D);
  static constexpr std::intmax_t den = detail::abs_value(D) / detail::gcd(N, D);
  using type = ratio<num, den>;
};

namespace detail {

// The terms of R1 / R2 after cross-reducing, which keeps the products small
// for the periods clocks use (1/1000000000 divided by 1/1 and back). Its
// `fits` says whether both products are representable, so that a caller can
// ask without the division being made.
template <class R1, class R2>
struct ratio_divide_terms {
  static constexpr std::intmax_t gn = gcd(R1::num, R2::num);
  static constexpr std::intmax_t gd = gcd(R1::den, R2::den);
  static constexpr std::intmax_t n1 = R1::num / gn;
  static constexpr std::intmax_t n2 = R2::den / gd;
  static constexpr std::intmax_t d1 = R1::den / gd;
  static constexpr std::intmax_t d2 = R2::num / gn;
  static constexpr bool fits =
      R2::num != 0 && product_fits(n1, n2) && product_fits(d1, d2);
};

template <class R1, class R2>
struct ratio_multiply_terms {
  static constexpr std::intmax_t g1 = gcd(R1::num, R2::den);
  static constexpr std::intmax_t g2 = gcd(R2::num, R1::den);
  static constexpr std::intmax_t n1 = R1::num / g1;
  static constexpr std::intmax_t n2 = R2::num / g2;
  static constexpr std::intmax_t d1 = R1::den / g2;
  static constexpr std::intmax_t d2 = R2::den / g1;
  static constexpr bool fits = product_fits(n1, n2) && product_fits(d1, d2);
};

// R1 + R2 over the least common denominator: n1 * (lcm / d1) + n2 * (lcm /
// d2), every step checked. The sum is reduced again by ratio itself.
template <class R1, class R2>
struct ratio_add_terms {
  static constexpr std::intmax_t g = gcd(R1::den, R2::den);
  static constexpr std::intmax_t f1 = R2::den / g;  // lcm / R1::den
  static constexpr std::intmax_t f2 = R1::den / g;  // lcm / R2::den
  static constexpr bool den_fits = product_fits(R1::den, f1);
  static constexpr bool terms_fit =
      product_fits(R1::num, f1) && product_fits(R2::num, f2);
  static constexpr std::intmax_t a = terms_fit ? R1::num * f1 : 0;
  static constexpr std::intmax_t b = terms_fit ? R2::num * f2 : 0;
  static constexpr bool fits = den_fits && terms_fit && sum_fits(a, b);
  static constexpr std::intmax_t n = fits ? a + b : 0;
  static constexpr std::intmax_t d = den_fits ? R1::den * f1 : 1;
};

template <class R>
struct ratio_negate {
  using type = ratio<-R::num, R::den>;
};

// Whether a/b < c/d (positive denominators), by their continued fractions:
// equal whole parts leave the fractional parts r1/b and r2/d, and r1/b <
// r2/d exactly when d/r2 < b/r1. No product is formed, so it cannot overflow.
constexpr bool fraction_less(std::intmax_t a, std::intmax_t b, std::intmax_t c,
                             std::intmax_t d) {
  for (;;) {
    // Floors and non-negative remainders, for negative values too.
    std::intmax_t q1 = a / b;
    std::intmax_t r1 = a % b;
    if (r1 < 0) {
      --q1;
      r1 += b;
    }
    std::intmax_t q2 = c / d;
    std::intmax_t r2 = c % d;
    if (r2 < 0) {
      --q2;
      r2 += d;
    }
    if (q1 != q2) return q1 < q2;
    if (r2 == 0) return false;
    if (r1 == 0) return true;
    std::intmax_t const next_a = d;
    std::intmax_t const next_b = r2;
    std::intmax_t const next_c = b;
    std::intmax_t const next_d = r1;
    a = next_a;
    b = next_b;
    c = next_c;
    d = next_d;
  }
}

}  // namespace detail

// R1 / R2 in lowest terms; an unrepresentable result does not compile.
template <class R1, class R2>
struct ratio_divide_impl {
 private:
  using terms = detail::ratio_divide_terms<R1, R2>;
  static_assert(R2::num != 0, "ratio_divide by zero");
  static_assert(terms::fits, "ratio_divide overflows intmax_t");

 public:
  using type =
      typename ratio<terms::n1 * terms::n2, terms::d1 * terms::d2>::type;
};

template <class R1, class R2>
using ratio_divide = typename ratio_divide_impl<R1, R2>::type;

template <class R1, class R2>
struct ratio_multiply_impl {
 private:
  using terms = detail::ratio_multiply_terms<R1, R2>;
  static_assert(terms::fits, "ratio_multiply overflows intmax_t");

 public:
  using type =
      typename ratio<terms::n1 * terms::n2, terms::d1 * terms::d2>::type;
};

template <class R1, class R2>
using ratio_multiply = typename ratio_multiply_impl<R1, R2>::type;

template <class R1, class R2>
struct ratio_add_impl {
 private:
  using terms = detail::ratio_add_terms<R1, R2>;
  static_assert(terms::fits, "ratio_add overflows intmax_t");

 public:
  using type = typename ratio<terms::n, terms::d>::type;
};

template <class R1, class R2>
using ratio_add = typename ratio_add_impl<R1, R2>::type;

template <class R1, class R2>
struct ratio_subtract_impl {
 private:
  using terms =
      detail::ratio_add_terms<R1, typename detail::ratio_negate<R2>::type>;
  static_assert(terms::fits, "ratio_subtract overflows intmax_t");

 public:
  using type = typename ratio<terms::n, terms::d>::type;
};

template <class R1, class R2>
using ratio_subtract = typename ratio_subtract_impl<R1, R2>::type;

// Comparisons, each a std::integral_constant<bool, ...>. Both ratios are in
// lowest terms, so equal values have equal terms.
template <class R1, class R2>
struct ratio_equal
    : std::integral_constant<bool, R1::num == R2::num && R1::den == R2::den> {};

template <class R1, class R2>
struct ratio_not_equal
    : std::integral_constant<bool, !ratio_equal<R1, R2>::value> {};

template <class R1, class R2>
struct ratio_less
    : std::integral_constant<bool, detail::fraction_less(R1::num, R1::den,
                                                         R2::num, R2::den)> {};

template <class R1, class R2>
struct ratio_less_equal
    : std::integral_constant<bool, !ratio_less<R2, R1>::value> {};

template <class R1, class R2>
struct ratio_greater : std::integral_constant<bool, ratio_less<R2, R1>::value> {
};

template <class R1, class R2>
struct ratio_greater_equal
    : std::integral_constant<bool, !ratio_less<R1, R2>::value> {};

template <class R1, class R2>
inline constexpr bool ratio_equal_v = ratio_equal<R1, R2>::value;
template <class R1, class R2>
inline constexpr bool ratio_not_equal_v = ratio_not_equal<R1, R2>::value;
template <class R1, class R2>
inline constexpr bool ratio_less_v = ratio_less<R1, R2>::value;
template <class R1, class R2>
inline constexpr bool ratio_less_equal_v = ratio_less_equal<R1, R2>::value;
template <class R1, class R2>
inline constexpr bool ratio_greater_v = ratio_greater<R1, R2>::value;
template <class R1, class R2>
inline constexpr bool ratio_greater_equal_v =
    ratio_greater_equal<R1, R2>::value;

// The SI prefixes that intmax_t can hold (zepto, yocto, zetta and yotta
// cannot).
using atto = ratio<1, 1000000000000000000>;
using femto = ratio<1, 1000000000000000>;
using pico = ratio<1, 1000000000000>;
using nano = ratio<1, 1000000000>;
using micro = ratio<1, 1000000>;
using milli = ratio<1, 1000>;
using centi = ratio<1, 100>;
using deci = ratio<1, 10>;
using deca = ratio<10, 1>;
using hecto = ratio<100, 1>;
using kilo = ratio<1000, 1>;
using mega = ratio<1000000, 1>;
using giga = ratio<1000000000, 1>;
using tera = ratio<1000000000000, 1>;
using peta = ratio<1000000000000000, 1>;
using exa = ratio<1000000000000000000, 1>;

}  // namespace zarvo

#endif  // ZARVO_RATIO_HPP
