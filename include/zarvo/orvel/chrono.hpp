// zarvo/orvel/chrono.hpp: the way into and out of the standard <chrono>.
//
//   namespace orvel = zarvo::orvel;
//   std::chrono::nanoseconds a = orvel::to_chrono(orvel::seconds(2));
//   orvel::milliseconds b = orvel::from_chrono(std::chrono::milliseconds(5));
//
//   std::chrono::system_clock::time_point w =
//       orvel::to_chrono(orvel::system_clock::now());    // libstdc++
//   orvel::system_clock::time_point o =
//       orvel::from_chrono(std::chrono::system_clock::now());
//
//   using cpu = orvel::chrono_clock<orvel::thread_clock>;
//   auto t0 = cpu::now();
//   work();
//   auto spent = cpu::now() - t0;
//   auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(spent);
//
// Every conversion keeps the representation, the count and the period
// exactly: it copies one integer and is a constant expression, so it costs
// nothing at run time and never rounds. Our long long nanoseconds become a
// std::chrono::duration<long long, std::nano>, which converts implicitly to
// std::chrono::nanoseconds (whose count is a long on some platforms), and
// the standard aliases come back with their own representation, converting
// implicitly to ours. Convert to a coarser unit on either side, with that
// side's own duration_cast.
//
// Wall-clock time points: both system clocks count from the POSIX epoch,
// 1970-01-01 00:00:00 UTC, so a time point converts by its count alone.
// Ours does so by definition (gettimeofday); the standard one is required to
// from C++20 on, and every standard library in use (libstdc++, libc++, the
// Microsoft one) already did before. The standard clock's own duration is
// nanoseconds on libstdc++ and microseconds on libc++, so to_chrono returns
// a standard system_clock time point of our duration, which converts
// implicitly to std::chrono::system_clock::time_point wherever that is no
// coarser.
//
// Kept out of <zarvo/orvel.hpp>, which would otherwise make every user of a
// clock parse <chrono>.
#ifndef ZARVO_ORVEL_CHRONO_HPP
#define ZARVO_ORVEL_CHRONO_HPP

#include <zarvo/orvel/duration.hpp>
#include <zarvo/orvel/system_clocks.hpp>
#include <zarvo/orvel/time_point.hpp>

#include <chrono>
#include <ratio>
#include <type_traits>

namespace zarvo {
namespace orvel {

// The standard duration with the same count and period.
template <class Rep, class Period>
constexpr std::chrono::duration<Rep, std::ratio<Period::num, Period::den>>
to_chrono(duration<Rep, Period> const& d) noexcept {
  return std::chrono::duration<Rep, std::ratio<Period::num, Period::den>>(
      d.count());
}

// Our duration with the same count and period.
template <class Rep, class Period>
constexpr duration<Rep, ratio<Period::num, Period::den>> from_chrono(
    std::chrono::duration<Rep, Period> const& d) noexcept {
  return duration<Rep, ratio<Period::num, Period::den>>(d.count());
}

// The standard wall-clock time point at the same instant, in our duration.
template <class Duration>
constexpr std::chrono::time_point<std::chrono::system_clock,
                                  decltype(to_chrono(std::declval<Duration>()))>
to_chrono(time_point<system_clock, Duration> const& t) noexcept {
  return std::chrono::time_point<std::chrono::system_clock,
                                 decltype(to_chrono(std::declval<Duration>()))>(
      to_chrono(t.time_since_epoch()));
}

// Our wall-clock time point at the same instant, in the standard duration.
template <class Duration>
constexpr time_point<system_clock,
                     decltype(from_chrono(std::declval<Duration>()))>
from_chrono(std::chrono::time_point<std::chrono::system_clock, Duration> const&
                t) noexcept {
  return time_point<system_clock,
                    decltype(from_chrono(std::declval<Duration>()))>(
      from_chrono(t.time_since_epoch()));
}

// One of our clocks dressed as a standard clock: the same readings, with the
// standard duration and time point types, so that code written for
// std::chrono clocks (duration_cast, the standard comparisons, a
// template <class Clock> of one's own) takes our CPU clocks too. now() is
// the clock's now(), so it never throws; for the error_code form, call the
// clock and convert the result with to_chrono(t.time_since_epoch()).
//
// For the six clocks that count a single number; process_cpu_clock counts a
// triple, which the standard duration cannot carry.
template <class Clock>
class chrono_clock {
  static_assert(std::is_arithmetic<typename Clock::rep>::value,
                "the standard duration needs a clock that counts a number");

 public:
  using clock = Clock;
  using rep = typename Clock::rep;
  using period = std::ratio<Clock::period::num, Clock::period::den>;
  using duration = std::chrono::duration<rep, period>;
  using time_point = std::chrono::time_point<chrono_clock, duration>;
  static constexpr bool is_steady = Clock::is_steady;

  static time_point now() noexcept {
    return time_point(duration(Clock::now().time_since_epoch().count()));
  }

  // The reading of the underlying clock for a time point of this one, and
  // back.
  static constexpr typename Clock::time_point from_chrono(
      time_point const& t) noexcept {
    return typename Clock::time_point(
        typename Clock::duration(t.time_since_epoch().count()));
  }
  static constexpr time_point to_chrono(
      typename Clock::time_point const& t) noexcept {
    return time_point(duration(t.time_since_epoch().count()));
  }
};

}  // namespace orvel
}  // namespace zarvo

#endif  // ZARVO_ORVEL_CHRONO_HPP
