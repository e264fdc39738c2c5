// Every clock of the library, once: its type, its name, the text its
// failures carry, the form of its reading and what a reading can be held
// to. The typed tests, the failure contract, the allocation, concurrency,
// kernel and lifetime tests, the header check and the benchmarks take their
// clocks, names and failure texts from here, so that for them a new clock
// is one line in every_clock and one clock_traits specialisation below.
// What the list cannot give (its ways of failing in failing_clocks.hpp, the
// fake's and the layers' calls, its kernel bracket and references, the
// benchmarks' raw calls, the pages) is listed, file by file, in
// docs/maintainers.md under "Where to change what".
//
//   zarvo_test::for_each_clock([](auto clock) {
//     using Clock = typename decltype(clock)::type;
//     ... zarvo_test::clock_traits<Clock>::name ...
//   });
#ifndef ZARVO_TEST_SUPPORT_CLOCKS_HPP
#define ZARVO_TEST_SUPPORT_CLOCKS_HPP

#include <zarvo/orvel.hpp>

#include <cstddef>
#include <string>
#include <type_traits>

namespace zarvo_test {

template <class... Clocks>
struct clock_list {
  static constexpr std::size_t size = sizeof...(Clocks);
};

// The clocks, in the order every table and report lists them.
using every_clock =
    clock_list<zarvo::orvel::system_clock, zarvo::orvel::steady_clock,
               zarvo::orvel::thread_clock, zarvo::orvel::process_real_cpu_clock,
               zarvo::orvel::process_user_cpu_clock,
               zarvo::orvel::process_system_cpu_clock,
               zarvo::orvel::process_cpu_clock>;

// Every clock_traits specialisation derives from listed_once<Clock>, which
// ties it to its one entry in every_clock: a clock listed twice, or one with
// traits and no entry, does not compile. (A repeated entry in place of a
// missing one keeps the list's size, and the missing clock's typed tests
// would vanish without a word.)
template <class Clock, class List>
struct times_listed;
template <class Clock, class... Clocks>
struct times_listed<Clock, clock_list<Clocks...>>
    : std::integral_constant<
          std::size_t, (std::size_t(0) + ... +
                        std::size_t(std::is_same<Clock, Clocks>::value))> {};

template <class Clock>
struct listed_once {
  static_assert(times_listed<Clock, every_clock>::value != 0,
                "a clock with clock_traits is missing from every_clock");
  static_assert(times_listed<Clock, every_clock>::value < 2,
                "a clock is listed more than once in every_clock");
};

// What an independent reference can say about a clock's readings.
enum class reference {
  // The calendar time, which may step back: a reading lies between two
  // readings of the standard wall clock taken around it, less the
  // microsecond it truncates to.
  wall_clock,
  // A count that never decreases: readings taken one after another on one
  // thread are in order.
  never_decreases,
};

// The form of a reading: one count of nanoseconds, or the combined clock's
// real, user and system counts.
enum class reading_form { one_count, real_user_system };

template <class Clock>
struct clock_traits;

// Members of every specialisation:
//   name       the class, as the typed tests and the reports name it;
//   text       what its failures say before ": ";
//   key        the short name of its instruction counts ("steady" in
//              steady_now, steady_now_ec);
//   benchmark  the name of its now() benchmark, which bench/report.py
//              reads from what the benchmark prints; now(ec) and
//              now(throws()) add _ec and _throws before any <...>;
//   form       the form of its reading (now() and now(ec) alike);
//   order      what its readings can be held to;
//   nonzero    whether a reading is never zero: the process's user and
//              system time may still be under one clock tick, and the
//              kernel's split of a young thread's time can leave it at
//              zero too.
template <>
struct clock_traits<zarvo::orvel::system_clock>
    : listed_once<zarvo::orvel::system_clock> {
  static constexpr char const name[] = "system_clock";
  static constexpr char const text[] = "orvel::system_clock";
  static constexpr char const key[] = "system";
  static constexpr char const benchmark[] = "orvel_system_now";
  static constexpr reading_form form = reading_form::one_count;
  static constexpr reference order = reference::wall_clock;
  static constexpr bool nonzero = true;
};

template <>
struct clock_traits<zarvo::orvel::steady_clock>
    : listed_once<zarvo::orvel::steady_clock> {
  static constexpr char const name[] = "steady_clock";
  static constexpr char const text[] = "orvel::steady_clock";
  static constexpr char const key[] = "steady";
  static constexpr char const benchmark[] = "orvel_steady_now";
  static constexpr reading_form form = reading_form::one_count;
  static constexpr reference order = reference::never_decreases;
  static constexpr bool nonzero = true;
};

template <>
struct clock_traits<zarvo::orvel::thread_clock>
    : listed_once<zarvo::orvel::thread_clock> {
  static constexpr char const name[] = "thread_clock";
  static constexpr char const text[] = "orvel::thread_clock";
  static constexpr char const key[] = "thread";
  static constexpr char const benchmark[] = "orvel_thread_now";
  static constexpr reading_form form = reading_form::one_count;
  static constexpr reference order = reference::never_decreases;
  static constexpr bool nonzero = false;
};

template <>
struct clock_traits<zarvo::orvel::process_real_cpu_clock>
    : listed_once<zarvo::orvel::process_real_cpu_clock> {
  static constexpr char const name[] = "process_real_cpu_clock";
  static constexpr char const text[] = "orvel::process_real_cpu_clock";
  static constexpr char const key[] = "process_real";
  static constexpr char const benchmark[] =
      "orvel_process_now<orvel::process_real_cpu_clock>";
  static constexpr reading_form form = reading_form::one_count;
  static constexpr reference order = reference::never_decreases;
  static constexpr bool nonzero = true;
};

template <>
struct clock_traits<zarvo::orvel::process_user_cpu_clock>
    : listed_once<zarvo::orvel::process_user_cpu_clock> {
  static constexpr char const name[] = "process_user_cpu_clock";
  static constexpr char const text[] = "orvel::process_user_cpu_clock";
  static constexpr char const key[] = "process_user";
  static constexpr char const benchmark[] =
      "orvel_process_now<orvel::process_user_cpu_clock>";
  static constexpr reading_form form = reading_form::one_count;
  static constexpr reference order = reference::never_decreases;
  static constexpr bool nonzero = false;
};

template <>
struct clock_traits<zarvo::orvel::process_system_cpu_clock>
    : listed_once<zarvo::orvel::process_system_cpu_clock> {
  static constexpr char const name[] = "process_system_cpu_clock";
  static constexpr char const text[] = "orvel::process_system_cpu_clock";
  static constexpr char const key[] = "process_system";
  static constexpr char const benchmark[] =
      "orvel_process_now<orvel::process_system_cpu_clock>";
  static constexpr reading_form form = reading_form::one_count;
  static constexpr reference order = reference::never_decreases;
  static constexpr bool nonzero = false;
};

// Not the class name: the combined clock's failures say "process_clock".
// Its real member is never zero.
template <>
struct clock_traits<zarvo::orvel::process_cpu_clock>
    : listed_once<zarvo::orvel::process_cpu_clock> {
  static constexpr char const name[] = "process_cpu_clock";
  static constexpr char const text[] = "orvel::process_clock";
  static constexpr char const key[] = "process_cpu";
  static constexpr char const benchmark[] =
      "orvel_process_now<orvel::process_cpu_clock>";
  static constexpr reading_form form = reading_form::real_user_system;
  static constexpr reference order = reference::never_decreases;
  static constexpr bool nonzero = true;
};

// What the what() of Clock's failures starts with: its text, then ": ".
template <class Clock>
std::string what_prefix() {
  return std::string(clock_traits<Clock>::text) + ": ";
}

// A clock as a value, for generic lambdas.
template <class Clock>
struct clock_tag {
  using type = Clock;
};

// Calls f(clock_tag<Clock>()) for every clock of a list, in its order.
template <class F, class... Clocks>
void for_each_clock(F&& f, clock_list<Clocks...>) {
  (f(clock_tag<Clocks>()), ...);
}

// Calls f(clock_tag<Clock>()) for every clock.
template <class F>
void for_each_clock(F&& f) {
  for_each_clock(f, every_clock());
}

// The clocks whose reading is one count (all but the combined clock), for
// code that wants a single number, such as the std::chrono dressing.
template <class List, class... Kept>
struct one_count_clocks_of;
template <class... Kept>
struct one_count_clocks_of<clock_list<>, Kept...> {
  using type = clock_list<Kept...>;
};
template <class First, class... Rest, class... Kept>
struct one_count_clocks_of<clock_list<First, Rest...>, Kept...> {
  using type = typename std::conditional_t<
      clock_traits<First>::form == reading_form::one_count,
      one_count_clocks_of<clock_list<Rest...>, Kept..., First>,
      one_count_clocks_of<clock_list<Rest...>, Kept...>>::type;
};
using one_count_clocks = one_count_clocks_of<every_clock>::type;

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_CLOCKS_HPP
