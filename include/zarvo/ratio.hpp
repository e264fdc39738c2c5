// zarvo/ratio.hpp: compile-time rational numbers.
//
//   using micro = zarvo::ratio<1, 1000000>;
//   static_assert(zarvo::ratio_divide<zarvo::ratio<1>, micro>::num == 1000000);
//   static_assert(zarvo::ratio_less_v<zarvo::ratio<1, 3>, zarvo::ratio<1, 2>>);
//   using sum = zarvo::ratio_add<zarvo::ratio<1, 3>, zarvo::ratio<1, 6>>;
//   // sum is ratio<1, 2>
//
// A ratio is always kept in lowest terms with a positive denominator, so two
// ratios of the same value are the same type. Arithmetic gives its exact
// result in lowest terms whenever both terms fit in intmax_t, however large
// the terms on the way (INTMAX_MAX/2 + INTMAX_MAX/2 is INTMAX_MAX/1); a
// result whose lowest terms do not fit stops the compile with a message
// saying so. Comparisons never overflow.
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

// Whether a * b is representable, for terms of a ratio (never INTMAX_MIN),
// asked before the operation so that it never overflows.
constexpr bool product_fits(std::intmax_t a, std::intmax_t b) {
  return a == 0 || b == 0 || abs_value(b) <= intmax_max / abs_value(a);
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

// An unsigned 128-bit number, for the one intermediate of a sum that can
// need more than 64 bits. Only what ratio_add_terms uses.
struct wide {
  std::uint64_t hi;
  std::uint64_t lo;
};

constexpr wide wide_product(std::uint64_t a, std::uint64_t b) {
  std::uint64_t const mask = 0xFFFFFFFFu;
  std::uint64_t const a0 = a & mask, a1 = a >> 32;
  std::uint64_t const b0 = b & mask, b1 = b >> 32;
  std::uint64_t const p00 = a0 * b0, p01 = a0 * b1;
  std::uint64_t const p10 = a1 * b0, p11 = a1 * b1;
  std::uint64_t const middle = (p00 >> 32) + (p01 & mask) + (p10 & mask);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
          (middle << 32) | (p00 & mask)};
}

constexpr bool wide_less(wide a, wide b) {
  return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
}

constexpr wide wide_sum(wide a, wide b) {
  std::uint64_t const lo = a.lo + b.lo;
  return {a.hi + b.hi + (lo < a.lo ? 1u : 0u), lo};
}

// a - b for b <= a.
constexpr wide wide_difference(wide a, wide b) {
  return {a.hi - b.hi - (a.lo < b.lo ? 1u : 0u), a.lo - b.lo};
}

// a / m and a % m for 0 < m < 2^63, a bit at a time.
struct wide_division {
  wide quotient;
  std::uint64_t remainder;
};

constexpr wide_division wide_divide(wide a, std::uint64_t m) {
  wide_division r{{0, 0}, 0};
  for (int bit = 127; bit >= 0; --bit) {
    std::uint64_t const word = bit >= 64 ? a.hi : a.lo;
    r.remainder = (r.remainder << 1) | ((word >> (bit % 64)) & 1u);
    std::uint64_t const q = r.remainder >= m ? 1u : 0u;
    if (q != 0) r.remainder -= m;
    if (bit >= 64) {
      r.quotient.hi |= q << (bit - 64);
    } else {
      r.quotient.lo |= q << bit;
    }
  }
  return r;
}

constexpr std::uint64_t magnitude(std::intmax_t x) {
  return x < 0 ? static_cast<std::uint64_t>(-x) : static_cast<std::uint64_t>(x);
}

// R1 + R2 in lowest terms, as a/b + c/d with both ratios reduced. With
// gn = gcd(a, c) and g = gcd(b, d):
//
//   a/b + c/d = gn * s / (b' * d' * g),  s = a' * d' + c' * b',
//
// a', c' the numerators over gn and b', d' the denominators over g. The
// only common factor left is h = gcd(s, g): gn shares none with b or d,
// and s none with b' or d'. So the result is gn * (s / h) over b' * d' *
// (g / h) exactly, and it fits exactly when those two products do. s
// alone can need 128 bits while s / h fits, as in 1/(2P) + 10^18/(3P) =
// 1/6 for P = 2000000000000000003, and is computed wide.
template <class R1, class R2>
struct ratio_add_terms {
  static constexpr std::intmax_t gn = gcd(R1::num, R2::num);
  static constexpr std::intmax_t g = gcd(R1::den, R2::den);
  static constexpr std::intmax_t a = R1::num / gn;
  static constexpr std::intmax_t c = R2::num / gn;
  static constexpr std::intmax_t b = R1::den / g;
  static constexpr std::intmax_t d = R2::den / g;

  // s as a sign and a magnitude below 2^127.
  static constexpr wide ad = wide_product(magnitude(a), magnitude(d));
  static constexpr wide cb = wide_product(magnitude(c), magnitude(b));
  static constexpr bool same_sign = (a < 0) == (c < 0);
  static constexpr bool s_negative =
      same_sign ? a < 0 : (wide_less(ad, cb) ? c < 0 : a < 0);
  static constexpr wide s_magnitude =
      same_sign ? wide_sum(ad, cb)
                : (wide_less(ad, cb) ? wide_difference(cb, ad)
                                     : wide_difference(ad, cb));

  static constexpr std::uint64_t h = static_cast<std::uint64_t>(gcd(
      static_cast<std::intmax_t>(
          wide_divide(s_magnitude, static_cast<std::uint64_t>(g)).remainder),
      g));
  static constexpr wide s_reduced = wide_divide(s_magnitude, h).quotient;
  static constexpr bool s_fits =
      s_reduced.hi == 0 &&
      s_reduced.lo <= static_cast<std::uint64_t>(intmax_max);
  static constexpr std::intmax_t s =
      s_fits ? (s_negative ? -1 : 1) * static_cast<std::intmax_t>(s_reduced.lo)
             : 0;
  static constexpr std::intmax_t g_reduced = g / static_cast<std::intmax_t>(h);

  static constexpr bool bd_fits = product_fits(b, d);
  static constexpr std::intmax_t bd = bd_fits ? b * d : 1;
  static constexpr bool fits =
      s_fits && product_fits(gn, s) && bd_fits && product_fits(bd, g_reduced);
  static constexpr std::intmax_t n = fits ? gn * s : 0;
  static constexpr std::intmax_t den = fits ? bd * g_reduced : 1;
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
  static_assert(
      terms::fits,
      "ratio_divide: the result in lowest terms does not fit in intmax_t");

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
  static_assert(
      terms::fits,
      "ratio_multiply: the result in lowest terms does not fit in intmax_t");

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
  static_assert(
      terms::fits,
      "ratio_add: the result in lowest terms does not fit in intmax_t");

 public:
  using type = typename ratio<terms::n, terms::den>::type;
};

template <class R1, class R2>
using ratio_add = typename ratio_add_impl<R1, R2>::type;

template <class R1, class R2>
struct ratio_subtract_impl {
 private:
  using terms =
      detail::ratio_add_terms<R1, typename detail::ratio_negate<R2>::type>;
  static_assert(
      terms::fits,
      "ratio_subtract: the result in lowest terms does not fit in intmax_t");

 public:
  using type = typename ratio<terms::n, terms::den>::type;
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
