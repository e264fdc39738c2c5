// zarvo/orvel/duration.hpp: a count of ticks of a compile-time period.
//
//   using namespace zarvo::orvel;
//   nanoseconds d = seconds(1) + microseconds(500000);   // 1500000000 ns
//   seconds s = duration_cast<seconds>(nanoseconds(-1999999999));  // -1 s
//   auto late = 2 * d - milliseconds(3);
//
//   using namespace zarvo::orvel::literals;  // also in zarvo::orvel
//   auto timeout = 2s + 250ms;               // milliseconds(2250)
//   auto half = 0.5min;                      // long double minutes
//
// A duration over an integer holds exactly one integer: the period lives only
// in the type. Implicit conversion is allowed only where it cannot lose
// precision (towards a finer unit); everything else goes through
// `duration_cast`, `floor`, `ceil` or `round`. Conversions and arithmetic
// never test for overflow: a result outside the representation's range is
// the caller's responsibility, as with the built-in integers.
//
// The literals h, min, s, ms, us and ns are those of the standard, in the
// same inline namespaces (literals::chrono_literals, here inside
// zarvo::orvel): an integer literal gives the long long alias and is
// refused at compile time if it does not fit, a floating one gives a
// long double count. From C++20 on, durations also compare with <=>
// wherever their common representation does, and != is the language's
// rewritten !(a == b), as for the standard's.
#ifndef ZARVO_ORVEL_DURATION_HPP
#define ZARVO_ORVEL_DURATION_HPP

#include <zarvo/detail/print_hint.hpp>
#include <zarvo/detail/three_way.hpp>
#include <zarvo/ratio.hpp>
#include <zarvo/type_traits.hpp>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace zarvo {
namespace orvel {

template <class Rep, class Period = ratio<1>>
class duration;

namespace detail {

template <class T>
struct is_duration : std::false_type {};

template <class Rep, class Period>
struct is_duration<duration<Rep, Period>> : std::true_type {};

template <class T>
struct is_ratio : std::false_type {};

template <std::intmax_t N, std::intmax_t D>
struct is_ratio<ratio<N, D>> : std::true_type {};

}  // namespace detail

// Whether a representation behaves like a floating-point number, so that
// conversions into it may be implicit. Specialise it for a representation of
// your own.
template <class Rep>
struct treat_as_floating_point : std::is_floating_point<Rep> {};

template <class Rep>
inline constexpr bool treat_as_floating_point_v =
    treat_as_floating_point<Rep>::value;

// The special values of a representation; `zero()` is what a clock returns
// after a failure that it has reported through an `error_code`.
template <class Rep>
struct duration_values {
  static constexpr Rep zero() { return Rep(0); }
  static constexpr Rep min() { return std::numeric_limits<Rep>::lowest(); }
  static constexpr Rep max() { return std::numeric_limits<Rep>::max(); }
};

}  // namespace orvel

// The common duration of two durations: the common representation, and the
// largest period that divides both periods exactly.
template <class R1, class P1, class R2, class P2>
struct common_type<orvel::duration<R1, P1>, orvel::duration<R2, P2>> {
  using type = orvel::duration<
      typename common_type<R1, R2>::type,
      ratio<detail::gcd(P1::num, P2::num),
            (P1::den / detail::gcd(P1::den, P2::den)) * P2::den>>;
};

namespace orvel {
namespace detail {

// Converts a duration of type F to type T by the factor CF = F's period
// divided by T's. The flags pick the arithmetic at compile time so that a
// whole factor never divides and a reciprocal factor never multiplies.
template <class F, class T, class CF, bool NumIsOne = CF::num == 1,
          bool DenIsOne = CF::den == 1>
struct duration_cast_aux;

template <class F, class T>
using cast_rep = typename zarvo::common_type<typename T::rep, typename F::rep,
                                             std::intmax_t>::type;

template <class F, class T, class CF>
struct duration_cast_aux<F, T, CF, true, true> {
  constexpr T operator()(F const& f) const {
    return T(static_cast<typename T::rep>(f.count()));
  }
};

template <class F, class T, class CF>
struct duration_cast_aux<F, T, CF, false, true> {
  constexpr T operator()(F const& f) const {
    using cr = cast_rep<F, T>;
    return T(static_cast<typename T::rep>(static_cast<cr>(f.count()) *
                                          static_cast<cr>(CF::num)));
  }
};

// Division truncates toward zero, as the platform's signed division does:
// -1 ns is 0 s, not -1 s.
template <class F, class T, class CF>
struct duration_cast_aux<F, T, CF, true, false> {
  constexpr T operator()(F const& f) const {
    using cr = cast_rep<F, T>;
    return T(static_cast<typename T::rep>(static_cast<cr>(f.count()) /
                                          static_cast<cr>(CF::den)));
  }
};

// Multiplies before dividing so that 3 units of 2/3 become 2, not 0.
template <class F, class T, class CF>
struct duration_cast_aux<F, T, CF, false, false> {
  constexpr T operator()(F const& f) const {
    using cr = cast_rep<F, T>;
    return T(static_cast<typename T::rep>(static_cast<cr>(f.count()) *
                                          static_cast<cr>(CF::num) /
                                          static_cast<cr>(CF::den)));
  }
};

// Whether a duration of period From converts to one of period To without
// computing a factor that intmax_t cannot hold, and whether that factor is
// whole. Asked lazily, so that an unrepresentable factor makes a conversion
// drop out of overload resolution rather than stop the compile.
template <class From, class To>
struct period_factor_fits
    : std::integral_constant<
          bool, zarvo::detail::ratio_divide_terms<From, To>::fits> {};

template <class From, class To, bool = period_factor_fits<From, To>::value>
struct period_divides_exactly : std::false_type {};

template <class From, class To>
struct period_divides_exactly<From, To, true>
    : std::integral_constant<bool, ratio_divide<From, To>::den == 1> {};

template <class F, class T>
struct duration_cast {
  constexpr T operator()(F const& f) const {
    return duration_cast_aux<
        F, T, ratio_divide<typename F::period, typename T::period>>()(f);
  }
};

}  // namespace detail

// Converts d to the duration type To; a coarser target truncates toward zero.
template <class To, class Rep, class Period>
constexpr typename enable_if<detail::is_duration<To>::value, To>::type
duration_cast(duration<Rep, Period> const& d) {
  return detail::duration_cast<duration<Rep, Period>, To>()(d);
}

template <class Rep, class Period>
class duration {
  static_assert(!detail::is_duration<Rep>::value,
                "a duration cannot count durations");
  static_assert(detail::is_ratio<Period>::value, "the period must be a ratio");
  static_assert(Period::num > 0, "the period must be positive");

 public:
  using rep = Rep;
  using period = typename Period::type;

  constexpr duration() = default;

  // Stores the count unchanged. A floating count does not convert silently
  // into an integer one.
  template <class Rep2, class = typename enable_if<
                            std::is_convertible<Rep2 const&, rep>::value &&
                            (treat_as_floating_point<rep>::value ||
                             !treat_as_floating_point<Rep2>::value)>::type>
  constexpr explicit duration(Rep2 const& count)
      : count_(static_cast<rep>(count)) {}

  // Implicit only where no precision is lost: towards a finer unit, or into a
  // floating-point count; and never where the factor between the periods
  // overflows, so that f(milliseconds) and f(seconds) given exaseconds
  // choose seconds.
  template <class Rep2, class Period2,
            class = typename enable_if<
                detail::period_factor_fits<Period2, period>::value &&
                (treat_as_floating_point<rep>::value ||
                 (detail::period_divides_exactly<Period2, period>::value &&
                  !treat_as_floating_point<Rep2>::value))>::type>
  constexpr duration(duration<Rep2, Period2> const& d)
      : count_(detail::duration_cast<duration<Rep2, Period2>, duration>()(d)
                   .count()) {}

  constexpr rep count() const { return count_; }

  static constexpr duration zero() {
    return duration(duration_values<rep>::zero());
  }
  static constexpr duration min() {
    return duration(duration_values<rep>::min());
  }
  static constexpr duration max() {
    return duration(duration_values<rep>::max());
  }

  constexpr typename common_type<duration>::type operator+() const {
    return typename common_type<duration>::type(*this);
  }
  constexpr typename common_type<duration>::type operator-() const {
    return typename common_type<duration>::type(-count_);
  }

  constexpr duration& operator++() {
    ++count_;
    return *this;
  }
  constexpr duration operator++(int) { return duration(count_++); }
  constexpr duration& operator--() {
    --count_;
    return *this;
  }
  constexpr duration operator--(int) { return duration(count_--); }

  constexpr duration& operator+=(duration const& d) {
    count_ += d.count();
    return *this;
  }
  constexpr duration& operator-=(duration const& d) {
    count_ -= d.count();
    return *this;
  }
  constexpr duration& operator*=(rep const& r) {
    count_ *= r;
    return *this;
  }
  constexpr duration& operator/=(rep const& r) {
    count_ /= r;
    return *this;
  }
  constexpr duration& operator%=(rep const& r) {
    count_ %= r;
    return *this;
  }
  constexpr duration& operator%=(duration const& d) {
    count_ %= d.count();
    return *this;
  }

 private:
  rep count_ = rep();
};

}  // namespace orvel

// A duration on its own, with its period reduced and the common type of its
// representation with itself: the type unary + and - return. Asking
// common_type of the representation honours a specialisation for a number
// type of one's own.
template <class Rep, class Period>
struct common_type<orvel::duration<Rep, Period>> {
  using type =
      orvel::duration<typename common_type<Rep>::type, typename Period::type>;
};

}  // namespace zarvo

namespace std {

// std::common_type of two durations is the same, so that generic code (and
// C++20's comparison concepts, which ask for a common reference) finds it
// for periods that neither converts to implicitly, as for std::chrono's.
template <class R1, class P1, class R2, class P2>
struct common_type<zarvo::orvel::duration<R1, P1>,
                   zarvo::orvel::duration<R2, P2>>
    : zarvo::common_type<zarvo::orvel::duration<R1, P1>,
                         zarvo::orvel::duration<R2, P2>> {};

}  // namespace std

namespace zarvo {
namespace orvel {

// Arithmetic works in the common duration of the operands: the left operand
// is converted first, then the right one, and the counts are combined.
template <class R1, class P1, class R2, class P2>
constexpr typename common_type<duration<R1, P1>, duration<R2, P2>>::type
operator+(duration<R1, P1> const& lhs, duration<R2, P2> const& rhs) {
  using cd = typename common_type<duration<R1, P1>, duration<R2, P2>>::type;
  return cd(cd(lhs).count() + cd(rhs).count());
}

template <class R1, class P1, class R2, class P2>
constexpr typename common_type<duration<R1, P1>, duration<R2, P2>>::type
operator-(duration<R1, P1> const& lhs, duration<R2, P2> const& rhs) {
  using cd = typename common_type<duration<R1, P1>, duration<R2, P2>>::type;
  return cd(cd(lhs).count() - cd(rhs).count());
}

namespace detail {

// A scalar may scale a duration only if it converts to the common
// representation, and it must not itself be a duration (that would be a
// division of durations, a number).
template <class Rep, class R2, class = void>
struct scalar_rep {};

template <class Rep, class R2>
struct scalar_rep<
    Rep, R2,
    std::enable_if_t<
        !is_duration<R2>::value &&
        std::is_convertible<
            R2 const&, typename zarvo::common_type<Rep, R2>::type>::value>> {
  using type = typename zarvo::common_type<Rep, R2>::type;
};

}  // namespace detail

template <class R1, class P, class R2>
constexpr duration<typename detail::scalar_rep<R1, R2>::type, P> operator*(
    duration<R1, P> const& d, R2 const& s) {
  using cd = duration<typename detail::scalar_rep<R1, R2>::type, P>;
  return cd(cd(d).count() * s);
}

template <class R1, class R2, class P>
constexpr duration<typename detail::scalar_rep<R2, R1>::type, P> operator*(
    R1 const& s, duration<R2, P> const& d) {
  return d * s;
}

template <class R1, class P, class R2>
constexpr duration<typename detail::scalar_rep<R1, R2>::type, P> operator/(
    duration<R1, P> const& d, R2 const& s) {
  using cd = duration<typename detail::scalar_rep<R1, R2>::type, P>;
  return cd(cd(d).count() / s);
}

// How many times rhs fits in lhs, truncated toward zero for integer counts.
template <class R1, class P1, class R2, class P2>
constexpr typename zarvo::common_type<R1, R2>::type operator/(
    duration<R1, P1> const& lhs, duration<R2, P2> const& rhs) {
  using cd = typename common_type<duration<R1, P1>, duration<R2, P2>>::type;
  return cd(lhs).count() / cd(rhs).count();
}

template <class R1, class P, class R2>
constexpr duration<typename detail::scalar_rep<R1, R2>::type, P> operator%(
    duration<R1, P> const& d, R2 const& s) {
  using cd = duration<typename detail::scalar_rep<R1, R2>::type, P>;
  return cd(cd(d).count() % s);
}

template <class R1, class P1, class R2, class P2>
constexpr typename common_type<duration<R1, P1>, duration<R2, P2>>::type
operator%(duration<R1, P1> const& lhs, duration<R2, P2> const& rhs) {
  using cd = typename common_type<duration<R1, P1>, duration<R2, P2>>::type;
  return cd(cd(lhs).count() % cd(rhs).count());
}

// Comparisons convert both sides to the common duration, so 1 s == 1000 ms.
template <class R1, class P1, class R2, class P2>
constexpr bool operator==(duration<R1, P1> const& lhs,
                          duration<R2, P2> const& rhs) {
  using cd = typename common_type<duration<R1, P1>, duration<R2, P2>>::type;
  return cd(lhs).count() == cd(rhs).count();
}

// C++20 rewrites a != b as !(a == b), in either order; an operator!= of
// our own would only stop == from being asked in reverse.
#ifndef ZARVO_ORVEL_THREE_WAY_COMPARISON
template <class R1, class P1, class R2, class P2>
constexpr bool operator!=(duration<R1, P1> const& lhs,
                          duration<R2, P2> const& rhs) {
  return !(lhs == rhs);
}
#endif

template <class R1, class P1, class R2, class P2>
constexpr bool operator<(duration<R1, P1> const& lhs,
                         duration<R2, P2> const& rhs) {
  using cd = typename common_type<duration<R1, P1>, duration<R2, P2>>::type;
  return cd(lhs).count() < cd(rhs).count();
}

template <class R1, class P1, class R2, class P2>
constexpr bool operator>(duration<R1, P1> const& lhs,
                         duration<R2, P2> const& rhs) {
  return rhs < lhs;
}

template <class R1, class P1, class R2, class P2>
constexpr bool operator<=(duration<R1, P1> const& lhs,
                          duration<R2, P2> const& rhs) {
  return !(rhs < lhs);
}

template <class R1, class P1, class R2, class P2>
constexpr bool operator>=(duration<R1, P1> const& lhs,
                          duration<R2, P2> const& rhs) {
  return !(lhs < rhs);
}

#ifdef ZARVO_ORVEL_THREE_WAY_COMPARISON
// The order of the counts in the common duration, of whatever category the
// common representation's <=> gives (partial_ordering for a floating one).
// The written operators above stay the better match for < > <= >=.
template <class R1, class P1, class R2, class P2>
requires std::three_way_comparable<
    typename common_type<duration<R1, P1>, duration<R2, P2>>::type::rep>
constexpr auto operator<=>(duration<R1, P1> const& lhs,
                           duration<R2, P2> const& rhs) {
  using cd = typename common_type<duration<R1, P1>, duration<R2, P2>>::type;
  return cd(lhs).count() <=> cd(rhs).count();
}
#endif

// Rounding conversions for integer targets: the greatest To not above d, the
// least To not below d, and the nearest To with ties to even.
template <class To, class Rep, class Period>
constexpr typename enable_if<detail::is_duration<To>::value, To>::type floor(
    duration<Rep, Period> const& d) {
  To t = duration_cast<To>(d);
  if (t > d) --t;
  return t;
}

template <class To, class Rep, class Period>
constexpr typename enable_if<detail::is_duration<To>::value, To>::type ceil(
    duration<Rep, Period> const& d) {
  To t = duration_cast<To>(d);
  if (t < d) ++t;
  return t;
}

template <class To, class Rep, class Period>
constexpr
    typename enable_if<detail::is_duration<To>::value &&
                           !treat_as_floating_point<typename To::rep>::value,
                       To>::type
    round(duration<Rep, Period> const& d) {
  To const lower = floor<To>(d);
  To const upper = lower + To(1);
  auto const below = d - lower;
  auto const above = upper - d;
  if (below < above) return lower;
  if (above < below) return upper;
  return lower.count() % 2 == 0 ? lower : upper;
}

// |d|, of d's own type even where its period is not in lowest terms (unary
// minus would give the reduced type).
template <class Rep, class Period>
constexpr typename enable_if<std::numeric_limits<Rep>::is_signed,
                             duration<Rep, Period>>::type
abs(duration<Rep, Period> const& d) {
  return d >= d.zero() ? d : duration<Rep, Period>(-d.count());
}

using nanoseconds = duration<long long, nano>;
using microseconds = duration<long long, micro>;
using milliseconds = duration<long long, milli>;
using seconds = duration<long long>;
using minutes = duration<long long, ratio<60>>;
using hours = duration<long long, ratio<3600>>;

namespace detail {

// The value of an integer literal from its characters, in any base and with
// digit separators; fits is false where it exceeds unsigned long long.
struct integer_literal {
  unsigned long long value;
  bool fits;
};

constexpr unsigned digit_value(char c) {
  return c >= 'a'   ? static_cast<unsigned>(c - 'a' + 10)
         : c >= 'A' ? static_cast<unsigned>(c - 'A' + 10)
                    : static_cast<unsigned>(c - '0');
}

constexpr integer_literal parse_integer_literal(char const* text,
                                                std::size_t size) {
  unsigned base = 10;
  std::size_t i = 0;
  if (size > 1 && text[0] == '0') {
    if (text[1] == 'x' || text[1] == 'X') {
      base = 16;
      i = 2;
    } else if (text[1] == 'b' || text[1] == 'B') {
      base = 2;
      i = 2;
    } else {
      base = 8;
      i = 1;
    }
  }
  integer_literal result{0, true};
  for (; i < size; ++i) {
    if (text[i] == '\'') continue;
    unsigned const digit = digit_value(text[i]);
    if (result.value > (ULLONG_MAX - digit) / base) result.fits = false;
    result.value = result.value * base + digit;
  }
  return result;
}

// The duration D counting the literal's value; a value that D's
// representation cannot hold stops the compile instead of wrapping.
template <class D, char... Chars>
constexpr D duration_literal() {
  constexpr char text[] = {Chars...};
  constexpr integer_literal literal =
      parse_integer_literal(text, sizeof...(Chars));
  static_assert(
      literal.fits &&
          literal.value <= static_cast<unsigned long long>(
                               std::numeric_limits<typename D::rep>::max()),
      "duration literal too large for its representation");
  return D(static_cast<typename D::rep>(literal.value));
}

}  // namespace detail

// The standard's suffixes, which need no underscore in the standard library
// alone; the compilers' reminder that they are reserved is silenced here
// only.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wuser-defined-literals"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wliteral-suffix"
#endif
inline namespace literals {
inline namespace chrono_literals {

// An integer literal is read from its characters rather than as an
// unsigned long long, so that one too large for long long is an error.
template <char... Chars>
constexpr hours operator""h() {
  return detail::duration_literal<hours, Chars...>();
}
constexpr duration<long double, ratio<3600>> operator""h(long double v) {
  return duration<long double, ratio<3600>>(v);
}

template <char... Chars>
constexpr minutes operator""min() {
  return detail::duration_literal<minutes, Chars...>();
}
constexpr duration<long double, ratio<60>> operator""min(long double v) {
  return duration<long double, ratio<60>>(v);
}

template <char... Chars>
constexpr seconds operator""s() {
  return detail::duration_literal<seconds, Chars...>();
}
constexpr duration<long double> operator""s(long double v) {
  return duration<long double>(v);
}

template <char... Chars>
constexpr milliseconds operator""ms() {
  return detail::duration_literal<milliseconds, Chars...>();
}
constexpr duration<long double, milli> operator""ms(long double v) {
  return duration<long double, milli>(v);
}

template <char... Chars>
constexpr microseconds operator""us() {
  return detail::duration_literal<microseconds, Chars...>();
}
constexpr duration<long double, micro> operator""us(long double v) {
  return duration<long double, micro>(v);
}

template <char... Chars>
constexpr nanoseconds operator""ns() {
  return detail::duration_literal<nanoseconds, Chars...>();
}
constexpr duration<long double, nano> operator""ns(long double v) {
  return duration<long double, nano>(v);
}

}  // namespace chrono_literals
}  // namespace literals
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace orvel
}  // namespace zarvo

#endif  // ZARVO_ORVEL_DURATION_HPP
