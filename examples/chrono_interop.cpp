// Into and out of the standard <chrono>: durations, wall-clock time points,
// and our CPU clocks dressed as standard clocks.
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/chrono.hpp>
#include <zarvo/orvel/io.hpp>

#include <chrono>
#include <ctime>
#include <iostream>
#include <thread>

namespace orvel = zarvo::orvel;

namespace {

volatile double sink;
void burn() {
  double x = 1.0;
  for (int i = 0; i < 30000000; ++i) x = x * 1.0000001 + 1e-9;
  sink = x;
}

// Written for standard clocks, with the standard algorithms.
template <class Clock>
long long milliseconds_of(void (*work)()) {
  auto const start = Clock::now();
  work();
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                               start)
      .count();
}

void nap() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

}  // namespace

int main() {
  // Durations, both ways: the same count and period, nothing rounded.
  std::chrono::nanoseconds const a = orvel::to_chrono(orvel::seconds(2));
  orvel::milliseconds const b =
      orvel::from_chrono(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(orvel::to_chrono(orvel::milliseconds(1)));
  std::cout << "to_chrono(2s) = " << a.count()
            << " ns, from_chrono(5ms) = " << b << '\n';

  // Wall-clock time points: both count from 1970-01-01 00:00:00 UTC.
  orvel::system_clock::time_point const ours = orvel::system_clock::now();
  std::chrono::system_clock::time_point const theirs =
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(
          orvel::to_chrono(ours));
  std::time_t const secs = std::chrono::system_clock::to_time_t(theirs);
  std::cout << "ours " << ours << ", the standard clock's to_time_t "
            << static_cast<long long>(secs) << ", ours "
            << static_cast<long long>(orvel::system_clock::to_time_t(ours))
            << '\n';
  orvel::system_clock::time_point const back =
      orvel::from_chrono(std::chrono::system_clock::now());
  std::cout << "from_chrono(std::chrono::system_clock::now()) " << back << '\n';

  // The CPU clocks in code written for standard clocks.
  using thread_cpu = orvel::chrono_clock<orvel::thread_clock>;
  using process_user = orvel::chrono_clock<orvel::process_user_cpu_clock>;
  std::cout << "burn: " << milliseconds_of<std::chrono::steady_clock>(burn)
            << " ms steady, " << milliseconds_of<thread_cpu>(burn)
            << " ms thread CPU, " << milliseconds_of<process_user>(burn)
            << " ms process user\n";
  std::cout << "nap:  " << milliseconds_of<std::chrono::steady_clock>(nap)
            << " ms steady, " << milliseconds_of<thread_cpu>(nap)
            << " ms thread CPU\n";
  return 0;
}
