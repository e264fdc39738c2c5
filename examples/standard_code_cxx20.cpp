// Code as one writes it for C++20's <chrono> and <format>, against ours:
// duration literals, is_clock_v and <=> in generic code, and std::format
// where the standard library has it (operator<< where it has not: GCC 12's
// libstdc++).
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/format.hpp>
#include <zarvo/orvel/io.hpp>

#include <compare>
#include <iostream>

namespace orvel = zarvo::orvel;
using namespace orvel::literals;

// Whether a deadline on any clock has passed.
template <class Clock>
requires orvel::is_clock_v<Clock>
bool passed(typename Clock::time_point deadline) {
  return (Clock::now() <=> deadline) >= 0;
}

int main() {
  constexpr auto budget = 2s + 500ms;  // milliseconds(2500)
  static_assert((budget <=> 2.5s) == 0);

  auto const start = orvel::steady_clock::now();
  auto const deadline = start + budget;
  bool const late = passed<orvel::steady_clock>(deadline);
  auto const cpu = orvel::thread_clock::now();
#ifdef ZARVO_ORVEL_STD_FORMAT
  std::cout << std::format(
      "budget {:>8}, passed: {}, thread CPU {:.3}\n", budget, late,
      orvel::duration<double, zarvo::milli>(cpu.time_since_epoch()));
#else
  std::cout << "budget " << budget << ", passed: " << std::boolalpha << late
            << ", thread CPU "
            << orvel::duration<double, zarvo::milli>(cpu.time_since_epoch())
            << '\n';
#endif
  return 0;
}
