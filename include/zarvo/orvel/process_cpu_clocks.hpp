// zarvo/orvel/process_cpu_clocks.hpp: real, user and system time of the
// whole process, one clock each or all three from one reading.
//
//   using namespace zarvo::orvel;
//   process_cpu_clock::time_point p0 = process_cpu_clock::now();
//   work();
//   process_cpu_clock::duration d = process_cpu_clock::now() - p0;
//   long long user_ns = d.count().user;   // also d.count().real, .system
//
// User and system times include those of terminated children that the
// process has waited for (on Windows, which keeps no such times, they are
// the process's own). All four clocks count in ticks of the kernel's
// clock-tick rate (sysconf(_SC_CLK_TCK), typically 100 per second, so 10 ms
// resolution; 100 on Windows) converted to nanoseconds.
#ifndef ZARVO_ORVEL_PROCESS_CPU_CLOCKS_HPP
#define ZARVO_ORVEL_PROCESS_CPU_CLOCKS_HPP

#include <zarvo/orvel/duration.hpp>
#include <zarvo/orvel/time_point.hpp>
#include <zarvo/system/error_code.hpp>

#include <type_traits>
#include <utility>

namespace zarvo {
namespace orvel {

// Elapsed real time since an arbitrary fixed point. On a failed platform
// query now() is an internal error (an assertion; zero where assertions are
// off) and now(ec) throws system_error if ec is throws(), else stores errno
// in ec and returns zero. On success now(ec) clears ec.
class process_real_cpu_clock {
 public:
  using rep = long long;
  using period = nano;
  using duration = orvel::duration<rep, period>;
  using time_point = orvel::time_point<process_real_cpu_clock, duration>;
  // The real time comes from times(), which some platforms derive from the
  // calendar time; it is not promised never to step.
  static constexpr bool is_steady = false;

  static time_point now() noexcept;
  static time_point now(system::error_code& ec);
};

// User-mode CPU time of the process and its waited-for children. Failures
// as for process_real_cpu_clock.
class process_user_cpu_clock {
 public:
  using rep = long long;
  using period = nano;
  using duration = orvel::duration<rep, period>;
  using time_point = orvel::time_point<process_user_cpu_clock, duration>;
  static constexpr bool is_steady = false;

  static time_point now() noexcept;
  static time_point now(system::error_code& ec);
};

// Kernel-mode CPU time of the process and its waited-for children. Failures
// as for process_real_cpu_clock.
class process_system_cpu_clock {
 public:
  using rep = long long;
  using period = nano;
  using duration = orvel::duration<rep, period>;
  using time_point = orvel::time_point<process_system_cpu_clock, duration>;
  static constexpr bool is_steady = false;

  static time_point now() noexcept;
  static time_point now(system::error_code& ec);
};

// The three process times of one instant: real, user, system.
//
// A plain value that behaves like a number member by member, so that a
// duration or a time point of it does what one of long long does:
//
//   process_cpu_clock::duration d = p1 - p0;   // p0, p1: two readings
//   long long cpu_ns = d.count().user + d.count().system;
//   auto mean = d / 4;                          // each member divided
//   auto in_ms = duration_cast<duration<process_times<long long>, milli>>(d);
//
// Equality is member by member. The order is lexicographic over real, user,
// system: a total order that agrees with ==, so every comparison derived
// from < stays consistent, and two readings of the clock order by their
// real time first. From C++20 on, <=> gives the same order.
template <class Rep>
class process_times {
 public:
  Rep real;
  Rep user;
  Rep system;

  constexpr process_times() : real(0), user(0), system(0) {}
  constexpr process_times(Rep r, Rep u, Rep s) : real(r), user(u), system(s) {}

  // Member by member from another representation, wherever each member
  // converts implicitly (long long to double, seconds to nanoseconds).
  template <class Rep2, class = typename enable_if<
                            std::is_convertible<Rep2 const&, Rep>::value>::type>
  constexpr process_times(process_times<Rep2> const& t)
      : real(t.real), user(t.user), system(t.system) {}

  constexpr process_times& operator+=(process_times const& t) {
    real += t.real;
    user += t.user;
    system += t.system;
    return *this;
  }
  constexpr process_times& operator-=(process_times const& t) {
    real -= t.real;
    user -= t.user;
    system -= t.system;
    return *this;
  }

  constexpr process_times operator+() const { return *this; }
  constexpr process_times operator-() const {
    return process_times(-real, -user, -system);
  }
};

namespace detail {

template <class T>
struct is_process_times : std::false_type {};

template <class Rep>
struct is_process_times<process_times<Rep>> : std::true_type {};

// A scalar that may scale a triple of Rep: anything Rep can be multiplied
// (or divided) by, other than a triple or a duration.
template <class Rep, class S, class = void>
struct process_times_product {};

template <class Rep, class S>
struct process_times_product<
    Rep, S,
    std::enable_if_t<!is_process_times<S>::value && !is_duration<S>::value,
                     std::void_t<decltype(std::declval<Rep const&>() *
                                          std::declval<S const&>())>>> {
  using type = process_times<decltype(std::declval<Rep const&>() *
                                      std::declval<S const&>())>;
};

template <class Rep, class S, class = void>
struct process_times_quotient {};

template <class Rep, class S>
struct process_times_quotient<
    Rep, S,
    std::enable_if_t<!is_process_times<S>::value && !is_duration<S>::value,
                     std::void_t<decltype(std::declval<Rep const&>() /
                                          std::declval<S const&>())>>> {
  using type = process_times<decltype(std::declval<Rep const&>() /
                                      std::declval<S const&>())>;
};

}  // namespace detail

}  // namespace orvel

// The common triple holds the common representation of the members.
template <class R1, class R2>
struct common_type<orvel::process_times<R1>, orvel::process_times<R2>> {
  using type = orvel::process_times<typename common_type<R1, R2>::type>;
};

namespace orvel {

template <class R1, class R2>
constexpr process_times<typename common_type<R1, R2>::type> operator+(
    process_times<R1> const& lhs, process_times<R2> const& rhs) {
  return process_times<typename common_type<R1, R2>::type>(
      lhs.real + rhs.real, lhs.user + rhs.user, lhs.system + rhs.system);
}

template <class R1, class R2>
constexpr process_times<typename common_type<R1, R2>::type> operator-(
    process_times<R1> const& lhs, process_times<R2> const& rhs) {
  return process_times<typename common_type<R1, R2>::type>(
      lhs.real - rhs.real, lhs.user - rhs.user, lhs.system - rhs.system);
}

template <class Rep, class S>
constexpr typename detail::process_times_product<Rep, S>::type operator*(
    process_times<Rep> const& t, S const& s) {
  return typename detail::process_times_product<Rep, S>::type(
      t.real * s, t.user * s, t.system * s);
}

template <class S, class Rep>
constexpr typename detail::process_times_product<Rep, S>::type operator*(
    S const& s, process_times<Rep> const& t) {
  return t * s;
}

template <class Rep, class S>
constexpr typename detail::process_times_quotient<Rep, S>::type operator/(
    process_times<Rep> const& t, S const& s) {
  return typename detail::process_times_quotient<Rep, S>::type(
      t.real / s, t.user / s, t.system / s);
}

template <class R1, class R2>
constexpr bool operator==(process_times<R1> const& lhs,
                          process_times<R2> const& rhs) {
  return lhs.real == rhs.real && lhs.user == rhs.user &&
         lhs.system == rhs.system;
}

template <class R1, class R2>
constexpr bool operator!=(process_times<R1> const& lhs,
                          process_times<R2> const& rhs) {
  return !(lhs == rhs);
}

template <class R1, class R2>
constexpr bool operator<(process_times<R1> const& lhs,
                         process_times<R2> const& rhs) {
  if (lhs.real < rhs.real) return true;
  if (rhs.real < lhs.real) return false;
  if (lhs.user < rhs.user) return true;
  if (rhs.user < lhs.user) return false;
  return lhs.system < rhs.system;
}

template <class R1, class R2>
constexpr bool operator>(process_times<R1> const& lhs,
                         process_times<R2> const& rhs) {
  return rhs < lhs;
}

template <class R1, class R2>
constexpr bool operator<=(process_times<R1> const& lhs,
                          process_times<R2> const& rhs) {
  return !(rhs < lhs);
}

template <class R1, class R2>
constexpr bool operator>=(process_times<R1> const& lhs,
                          process_times<R2> const& rhs) {
  return !(lhs < rhs);
}

#ifdef ZARVO_ORVEL_THREE_WAY_COMPARISON
// The same lexicographic order for C++20's <=>, so that durations and time
// points of triples compare with it as those of numbers do.
template <class R1, class R2>
requires std::three_way_comparable_with<R1, R2>
constexpr std::compare_three_way_result_t<R1, R2> operator<=>(
    process_times<R1> const& lhs, process_times<R2> const& rhs) {
  if (auto const c = lhs.real <=> rhs.real; c != 0) return c;
  if (auto const c = lhs.user <=> rhs.user; c != 0) return c;
  return lhs.system <=> rhs.system;
}
#endif

// A triple of floating-point members converts implicitly, as a floating
// count does.
template <class Rep>
struct treat_as_floating_point<process_times<Rep>>
    : treat_as_floating_point<Rep> {};

template <class Rep>
struct duration_values<process_times<Rep>> {
  static constexpr process_times<Rep> zero() { return process_times<Rep>(); }
  static constexpr process_times<Rep> min() {
    return process_times<Rep>(duration_values<Rep>::min(),
                              duration_values<Rep>::min(),
                              duration_values<Rep>::min());
  }
  static constexpr process_times<Rep> max() {
    return process_times<Rep>(duration_values<Rep>::max(),
                              duration_values<Rep>::max(),
                              duration_values<Rep>::max());
  }
};

namespace detail {

// A duration of triples converts to another period member by member, each
// member exactly as a duration of that member's representation would.
template <class R1, class P1, class R2, class P2>
struct duration_cast<duration<process_times<R1>, P1>,
                     duration<process_times<R2>, P2>> {
  constexpr duration<process_times<R2>, P2> operator()(
      duration<process_times<R1>, P1> const& d) const {
    using member = duration_cast<duration<R1, P1>, duration<R2, P2>>;
    return duration<process_times<R2>, P2>(process_times<R2>(
        member()(duration<R1, P1>(d.count().real)).count(),
        member()(duration<R1, P1>(d.count().user)).count(),
        member()(duration<R1, P1>(d.count().system)).count()));
  }
};

}  // namespace detail

// Scaling a duration of triples scales every member; the general scalar
// operators of durations do not apply, since a number is no triple.
template <class Rep, class P, class S>
constexpr duration<typename detail::process_times_product<Rep, S>::type, P>
operator*(duration<process_times<Rep>, P> const& d, S const& s) {
  return duration<typename detail::process_times_product<Rep, S>::type, P>(
      d.count() * s);
}

template <class S, class Rep, class P>
constexpr duration<typename detail::process_times_product<Rep, S>::type, P>
operator*(S const& s, duration<process_times<Rep>, P> const& d) {
  return d * s;
}

template <class Rep, class P, class S>
constexpr duration<typename detail::process_times_quotient<Rep, S>::type, P>
operator/(duration<process_times<Rep>, P> const& d, S const& s) {
  return duration<typename detail::process_times_quotient<Rep, S>::type, P>(
      d.count() / s);
}

// All three process times from a single platform reading, so they belong to
// the same instant and cost one query instead of three. Failures as for
// process_real_cpu_clock.
class process_cpu_clock {
 public:
  using times = process_times<long long>;
  using rep = times;
  using period = nano;
  using duration = orvel::duration<rep, period>;
  using time_point = orvel::time_point<process_cpu_clock, duration>;
  static constexpr bool is_steady = false;

  static time_point now() noexcept;
  static time_point now(system::error_code& ec);
};

}  // namespace orvel
}  // namespace zarvo

#endif  // ZARVO_ORVEL_PROCESS_CPU_CLOCKS_HPP
