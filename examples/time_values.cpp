// Elapsed times as values: duration and time point arithmetic, the triple
// of the combined process clock, one function template for every clock, and
// printing with <<.
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/io.hpp>

#include <iomanip>
#include <iostream>

namespace orvel = zarvo::orvel;

namespace {

// Written as one would for a standard clock: only the clock's member types
// and its now().
template <class Clock>
typename Clock::duration time_of(void (*work)()) {
  typename Clock::time_point const start = Clock::now();
  work();
  return Clock::now() - start;
}

volatile double sink;
void burn() {
  double x = 1.0;
  for (int i = 0; i < 30000000; ++i) x = x * 1.0000001 + 1e-9;
  sink = x;
}

template <class Clock>
void show(char const* name) {
  std::cout << std::left << std::setw(26) << name << time_of<Clock>(burn)
            << '\n';
}

}  // namespace

int main() {
  using namespace orvel;

  // Durations: arithmetic in the common unit, explicit rounding.
  milliseconds const timeout = seconds(2) + milliseconds(250);  // 2250ms
  nanoseconds const slice = nanoseconds(timeout) / 4;           // 562500000ns
  seconds const whole = floor<seconds>(timeout);                // 2s
  seconds const nearest = round<seconds>(milliseconds(2500));   // 2s (to even)
  duration<double> const fraction = timeout;                    // 2.25s
  std::cout << timeout << ' ' << slice << ' ' << whole << ' ' << nearest << ' '
            << fraction << ' ' << abs(-minutes(3)) << ' '
            << (timeout > seconds(2)) << '\n';

  // Time points: a reading plus a duration, the difference of two readings.
  steady_clock::time_point const t0 = steady_clock::now();
  steady_clock::time_point const deadline = t0 + timeout;
  burn();
  steady_clock::duration const spent = steady_clock::now() - t0;
  std::cout << "burn took " << duration_cast<microseconds>(spent)
            << (steady_clock::now() < deadline ? ", before" : ", after")
            << " the deadline\n";

  // The combined process clock: one reading, three times, subtracted whole.
  using process_ms = duration<process_times<long long>, zarvo::milli>;
  process_cpu_clock::time_point const p0 = process_cpu_clock::now();
  burn();
  process_cpu_clock::duration const p = process_cpu_clock::now() - p0;
  std::cout << "{real;user;system}: " << p << " = "
            << duration_cast<process_ms>(p) << ", user "
            << nanoseconds(p.count().user) << '\n';

  // The same function template over every clock.
  show<system_clock>("system_clock");
  show<steady_clock>("steady_clock");
  show<thread_clock>("thread_clock");
  show<process_real_cpu_clock>("process_real_cpu_clock");
  show<process_user_cpu_clock>("process_user_cpu_clock");
  show<process_system_cpu_clock>("process_system_cpu_clock");
  show<process_cpu_clock>("process_cpu_clock");

  // Time points print their duration since the clock's epoch.
  std::cout << "system_clock::now(): " << system_clock::now() << '\n';

  // Error codes print as category:value.
  zarvo::system::error_code ec;
  thread_clock::now(ec);
  std::cout << "thread_clock::now(ec) left " << ec << ", a failure would read "
            << zarvo::system::error_code(22, zarvo::system::system_category())
            << '\n';
  return 0;
}
