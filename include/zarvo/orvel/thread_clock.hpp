// zarvo/orvel/thread_clock.hpp: the CPU time of the calling thread.
//
//   using namespace zarvo::orvel;
//   thread_clock::time_point c0 = thread_clock::now();
//   work();
//   nanoseconds cpu = thread_clock::now() - c0;   // time this thread ran
//
// User plus kernel time, as the kernel accounts them for this thread only;
// time spent waiting or asleep does not count. The kernel reports
// microseconds, so readings are multiples of 1000 ns.
#ifndef ZARVO_ORVEL_THREAD_CLOCK_HPP
#define ZARVO_ORVEL_THREAD_CLOCK_HPP

#include <zarvo/orvel/duration.hpp>
#include <zarvo/orvel/time_point.hpp>
#include <zarvo/system/error_code.hpp>

namespace zarvo {
namespace orvel {

class thread_clock {
 public:
  using rep = long long;
  using period = nano;
  using duration = orvel::duration<rep, period>;
  using time_point = orvel::time_point<thread_clock, duration>;
  // Readings of one thread never decrease, but the clock does not advance
  // while the thread waits, so it is no measure of elapsed time.
  static constexpr bool is_steady = false;

  // The calling thread's CPU time. Never throws; a failed platform query is
  // an internal error (an assertion; zero where assertions are off).
  static time_point now() noexcept;

  // The same. On a failed query: throws system_error if ec is throws(), else
  // stores EINVAL in ec and returns zero. On success ec is cleared.
  static time_point now(system::error_code& ec);
};

}  // namespace orvel
}  // namespace zarvo

#endif  // ZARVO_ORVEL_THREAD_CLOCK_HPP
