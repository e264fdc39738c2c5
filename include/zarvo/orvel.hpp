// zarvo/orvel.hpp: every clock of the library.
//
//   #include <zarvo/orvel.hpp>
//   auto t = zarvo::orvel::steady_clock::now();
#ifndef ZARVO_ORVEL_HPP
#define ZARVO_ORVEL_HPP

#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/system_clocks.hpp>
#include <zarvo/orvel/thread_clock.hpp>
#include <zarvo/system/system_error.hpp>

#endif  // ZARVO_ORVEL_HPP
