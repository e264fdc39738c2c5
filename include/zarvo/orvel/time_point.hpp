// zarvo/orvel/time_point.hpp: a duration measured from a clock's epoch.
//
//   using namespace zarvo::orvel;
//   steady_clock::time_point t0 = steady_clock::now();
//   ...
//   nanoseconds elapsed = steady_clock::now() - t0;
//
// The clock parameter only tags the type, so time points of different clocks
// never mix by accident, even where their durations agree. A default time
// point is the epoch; it is also the value a clock returns after a failure it
// has reported through an `error_code`.
//
// From C++20 on, time points of one clock also compare with <=> wherever
// their durations do, and `is_clock_v<T>` tells whether T has what the
// standard asks of a clock (our clocks do, and so does a user's that has
// rep, period, duration, time_point, is_steady and now()).
#ifndef ZARVO_ORVEL_TIME_POINT_HPP
#define ZARVO_ORVEL_TIME_POINT_HPP

#include <zarvo/orvel/duration.hpp>

namespace zarvo {
namespace orvel {

template <class Clock, class Duration = typename Clock::duration>
class time_point {
  static_assert(detail::is_duration<Duration>::value,
                "a time point holds a duration");

 public:
  using clock = Clock;
  using duration = Duration;
  using rep = typename duration::rep;
  using period = typename duration::period;

  // The epoch: the duration's zero().
  constexpr time_point() : since_epoch_(duration::zero()) {}
  constexpr explicit time_point(duration const& d) : since_epoch_(d) {}

  // Implicit only where the durations convert implicitly.
  template <class Duration2, class = typename enable_if<std::is_convertible<
                                 Duration2, duration>::value>::type>
  constexpr time_point(time_point<clock, Duration2> const& t)
      : since_epoch_(t.time_since_epoch()) {}

  constexpr duration time_since_epoch() const { return since_epoch_; }

  constexpr time_point& operator+=(duration const& d) {
    since_epoch_ += d;
    return *this;
  }
  constexpr time_point& operator-=(duration const& d) {
    since_epoch_ -= d;
    return *this;
  }

  static constexpr time_point min() { return time_point(duration::min()); }
  static constexpr time_point max() { return time_point(duration::max()); }

 private:
  duration since_epoch_;
};

}  // namespace orvel

template <class Clock, class D1, class D2>
struct common_type<orvel::time_point<Clock, D1>, orvel::time_point<Clock, D2>> {
  using type = orvel::time_point<Clock, typename common_type<D1, D2>::type>;
};

}  // namespace zarvo

namespace std {

// As for durations: std::common_type agrees with ours.
template <class Clock, class D1, class D2>
struct common_type<zarvo::orvel::time_point<Clock, D1>,
                   zarvo::orvel::time_point<Clock, D2>>
    : zarvo::common_type<zarvo::orvel::time_point<Clock, D1>,
                         zarvo::orvel::time_point<Clock, D2>> {};

}  // namespace std

namespace zarvo {
namespace orvel {

// Converts t to the duration To of the same clock, truncating toward zero.
template <class To, class Clock, class Duration>
constexpr typename enable_if<detail::is_duration<To>::value,
                             time_point<Clock, To>>::type
time_point_cast(time_point<Clock, Duration> const& t) {
  return time_point<Clock, To>(duration_cast<To>(t.time_since_epoch()));
}

// The rounding conversions of the durations, applied to the time since the
// epoch: the greatest To not after t, the least not before it, and the
// nearest (ties to even, integer counts only).
template <class To, class Clock, class Duration>
constexpr typename enable_if<detail::is_duration<To>::value,
                             time_point<Clock, To>>::type
floor(time_point<Clock, Duration> const& t) {
  return time_point<Clock, To>(floor<To>(t.time_since_epoch()));
}

template <class To, class Clock, class Duration>
constexpr typename enable_if<detail::is_duration<To>::value,
                             time_point<Clock, To>>::type
ceil(time_point<Clock, Duration> const& t) {
  return time_point<Clock, To>(ceil<To>(t.time_since_epoch()));
}

template <class To, class Clock, class Duration>
constexpr
    typename enable_if<detail::is_duration<To>::value &&
                           !treat_as_floating_point<typename To::rep>::value,
                       time_point<Clock, To>>::type
    round(time_point<Clock, Duration> const& t) {
  return time_point<Clock, To>(round<To>(t.time_since_epoch()));
}

template <class Clock, class D1, class R2, class P2>
constexpr time_point<Clock, typename common_type<D1, duration<R2, P2>>::type>
operator+(time_point<Clock, D1> const& t, duration<R2, P2> const& d) {
  using result =
      time_point<Clock, typename common_type<D1, duration<R2, P2>>::type>;
  return result(t.time_since_epoch() + d);
}

template <class R1, class P1, class Clock, class D2>
constexpr time_point<Clock, typename common_type<duration<R1, P1>, D2>::type>
operator+(duration<R1, P1> const& d, time_point<Clock, D2> const& t) {
  return t + d;
}

template <class Clock, class D1, class R2, class P2>
constexpr time_point<Clock, typename common_type<D1, duration<R2, P2>>::type>
operator-(time_point<Clock, D1> const& t, duration<R2, P2> const& d) {
  using result =
      time_point<Clock, typename common_type<D1, duration<R2, P2>>::type>;
  return result(t.time_since_epoch() - d);
}

// The time elapsed from rhs to lhs.
template <class Clock, class D1, class D2>
constexpr typename common_type<D1, D2>::type operator-(
    time_point<Clock, D1> const& lhs, time_point<Clock, D2> const& rhs) {
  return lhs.time_since_epoch() - rhs.time_since_epoch();
}

template <class Clock, class D1, class D2>
constexpr bool operator==(time_point<Clock, D1> const& lhs,
                          time_point<Clock, D2> const& rhs) {
  return lhs.time_since_epoch() == rhs.time_since_epoch();
}

// From C++20 on, != is the language's rewritten !(a == b), as for durations.
#ifndef ZARVO_ORVEL_THREE_WAY_COMPARISON
template <class Clock, class D1, class D2>
constexpr bool operator!=(time_point<Clock, D1> const& lhs,
                          time_point<Clock, D2> const& rhs) {
  return !(lhs == rhs);
}
#endif

template <class Clock, class D1, class D2>
constexpr bool operator<(time_point<Clock, D1> const& lhs,
                         time_point<Clock, D2> const& rhs) {
  return lhs.time_since_epoch() < rhs.time_since_epoch();
}

template <class Clock, class D1, class D2>
constexpr bool operator>(time_point<Clock, D1> const& lhs,
                         time_point<Clock, D2> const& rhs) {
  return rhs < lhs;
}

template <class Clock, class D1, class D2>
constexpr bool operator<=(time_point<Clock, D1> const& lhs,
                          time_point<Clock, D2> const& rhs) {
  return !(rhs < lhs);
}

template <class Clock, class D1, class D2>
constexpr bool operator>=(time_point<Clock, D1> const& lhs,
                          time_point<Clock, D2> const& rhs) {
  return !(lhs < rhs);
}

#ifdef ZARVO_ORVEL_THREE_WAY_COMPARISON
template <class Clock, class D1, class D2>
requires std::three_way_comparable_with<D1, D2>
constexpr auto operator<=>(time_point<Clock, D1> const& lhs,
                           time_point<Clock, D2> const& rhs) {
  return lhs.time_since_epoch() <=> rhs.time_since_epoch();
}
#endif

#if defined(__cpp_concepts) && __cpp_concepts >= 201907L
// Whether T has the names and the now() that the standard asks of a clock;
// like the standard's, it looks no further than that they exist.
template <class T>
inline constexpr bool is_clock_v = requires {
  typename T::rep;
  typename T::period;
  typename T::duration;
  typename T::time_point;
  T::is_steady;
  T::now();
};

template <class T>
struct is_clock : std::bool_constant<is_clock_v<T>> {};
#endif

}  // namespace orvel
}  // namespace zarvo

#endif  // ZARVO_ORVEL_TIME_POINT_HPP
