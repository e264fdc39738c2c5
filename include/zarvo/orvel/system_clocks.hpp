// zarvo/orvel/system_clocks.hpp: the wall clock and the monotonic clock.
//
//   using namespace zarvo::orvel;
//   system_clock::time_point wall = system_clock::now();
//   std::time_t secs = system_clock::to_time_t(wall);
//
//   steady_clock::time_point t0 = steady_clock::now();
//   work();
//   nanoseconds spent = steady_clock::now() - t0;
//
//   zarvo::system::error_code ec;
//   auto t1 = steady_clock::now(ec);             // stores a failure in ec
//   auto t2 = steady_clock::now(zarvo::throws()); // throws system_error
//
// Both count signed 64-bit nanoseconds. Nothing is cached: every reading
// asks the platform afresh, so the clocks hold no state and any number of
// threads may read them at once.
#ifndef ZARVO_ORVEL_SYSTEM_CLOCKS_HPP
#define ZARVO_ORVEL_SYSTEM_CLOCKS_HPP

#include <zarvo/orvel/duration.hpp>
#include <zarvo/orvel/time_point.hpp>
#include <zarvo/system/error_code.hpp>

#include <ctime>

namespace zarvo {
namespace orvel {

// Calendar time since 1970-01-01 00:00:00 UTC, at microsecond resolution
// (every reading is a multiple of 1000 ns). It follows changes of the system
// time, so it may jump backwards. It fails only where the platform refuses
// the call (a sandbox, say).
class system_clock {
 public:
  using rep = long long;
  using period = nano;
  using duration = orvel::duration<rep, period>;
  using time_point = orvel::time_point<system_clock, duration>;
  static constexpr bool is_steady = false;

  // The current time. Never throws; a failed platform query is an internal
  // error (an assertion; the epoch where assertions are off).
  static time_point now() noexcept;

  // The current time. On a failed query: throws system_error if ec is
  // throws(), else stores the failure in ec and returns the epoch. On
  // success ec is cleared.
  static time_point now(system::error_code& ec);

  // Whole seconds of t, truncated toward zero (so -1.5 s gives -1).
  static std::time_t to_time_t(time_point const& t) noexcept;

  // The time point t seconds after the epoch.
  static time_point from_time_t(std::time_t t) noexcept;
};

// Time since an unspecified starting point that never moves backwards and
// does not follow changes of the calendar time.
class steady_clock {
 public:
  using rep = long long;
  using period = nano;
  using duration = orvel::duration<rep, period>;
  using time_point = orvel::time_point<steady_clock, duration>;
  static constexpr bool is_steady = true;

  // The current reading. Never throws; a failed platform query is an
  // internal error (an assertion; the epoch where assertions are off).
  static time_point now() noexcept;

  // The current reading. On a failed query: throws system_error if ec is
  // throws(), else stores the failure in ec and returns the epoch. On
  // success ec is cleared.
  static time_point now(system::error_code& ec);
};

// The finest clock that is also steady here: steady_clock counts
// nanoseconds from the platform's tick counter and never goes backwards.
// The wall clock has the same unit but only microsecond resolution and may
// jump; the CPU clocks stand still while the thread or process waits.
using high_resolution_clock = steady_clock;

}  // namespace orvel
}  // namespace zarvo

#endif  // ZARVO_ORVEL_SYSTEM_CLOCKS_HPP
