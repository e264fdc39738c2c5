// zarvo/orvel/process_cpu_clocks.hpp: real, user and system time of the
// whole process, one clock each or all three from one reading.
//
//   using namespace zarvo::orvel;
//   process_cpu_clock::time_point p0 = process_cpu_clock::now();
//   work();
//   process_cpu_clock::time_point p1 = process_cpu_clock::now();
//   long long user_ns = p1.time_since_epoch().count().user -
//                       p0.time_since_epoch().count().user;
//
// User and system times include those of terminated children that the
// process has waited for. All four clocks count in ticks of the kernel's
// clock-tick rate (sysconf(_SC_CLK_TCK), typically 100 per second, so 10 ms
// resolution) converted to nanoseconds.
#ifndef ZARVO_ORVEL_PROCESS_CPU_CLOCKS_HPP
#define ZARVO_ORVEL_PROCESS_CPU_CLOCKS_HPP

#include <zarvo/orvel/duration.hpp>
#include <zarvo/orvel/time_point.hpp>
#include <zarvo/system/error_code.hpp>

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
template <class Rep>
class process_times {
 public:
  Rep real;
  Rep user;
  Rep system;

  constexpr process_times() : real(0), user(0), system(0) {}
  constexpr process_times(Rep r, Rep u, Rep s) : real(r), user(u), system(s) {}
};

template <class Rep>
struct duration_values<process_times<Rep>> {
  static constexpr process_times<Rep> zero() { return process_times<Rep>(); }
};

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
