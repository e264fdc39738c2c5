// zarvo/orvel.hpp: every clock of the library, and the CPU stopwatches.
//
//   #include <zarvo/orvel.hpp>
//   auto t = zarvo::orvel::steady_clock::now();
//
// Printing (<zarvo/orvel/io.hpp>) and the way into the standard <chrono>
// (<zarvo/orvel/chrono.hpp>) are included on request only: the first brings
// the stream headers, the second <chrono>, which in C++20 is far larger than
// everything here together. The stopwatch adds only <cstdio>.
#ifndef ZARVO_ORVEL_HPP
#define ZARVO_ORVEL_HPP

#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/stopwatch.hpp>
#include <zarvo/orvel/system_clocks.hpp>
#include <zarvo/orvel/thread_clock.hpp>
#include <zarvo/system/system_error.hpp>

#endif  // ZARVO_ORVEL_HPP
