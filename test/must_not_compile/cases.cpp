// Code the library must reject, each case beside a control that differs
// from it only in the rejected part and must compile. must_not_compile.cmake
// compiles every case twice, with CONTROL defined and without, and requires
// the rejection to be reported at the line marked "rejected: <case>", so
// that a case failing for some other reason does not count as rejected.
#include <zarvo/orvel/stopwatch.hpp>
#include <zarvo/orvel/system_clocks.hpp>

#include <cstdint>
#include <sstream>

// Printing a time value or an error code needs <zarvo/orvel/io.hpp>: only
// the controls of the print cases include it.
#if defined(CONTROL) &&                                                  \
    (defined(CASE_print_duration) || defined(CASE_print_thread_times) || \
     defined(CASE_print_error_code))
#include <zarvo/orvel/io.hpp>
#endif

using namespace zarvo::orvel;
using zarvo::ratio;
using zarvo::system::errc;
using zarvo::system::error_code;

using wall_point = system_clock::time_point;
using steady_point = steady_clock::time_point;
using big = ratio<INTMAX_MAX>;

void take_seconds(seconds) {}

int main() {
#if defined(CASE_lossy_conversion)
  // Towards a coarser unit only through duration_cast.
#ifdef CONTROL
  milliseconds const m = seconds(1);
#else
  seconds const m = milliseconds(1500);  // rejected: lossy_conversion
#endif
  (void)m;

#elif defined(CASE_lossy_argument)
#ifdef CONTROL
  take_seconds(duration_cast<seconds>(milliseconds(1500)));
#else
  take_seconds(milliseconds(1500));  // rejected: lossy_argument
#endif

#elif defined(CASE_floating_count)
  // A floating count does not become an integer count silently.
#ifdef CONTROL
  seconds const s(2);
#else
  seconds const s(1.5);  // rejected: floating_count
#endif
  (void)s;

#elif defined(CASE_floating_duration)
#ifdef CONTROL
  seconds const s = duration_cast<seconds>(duration<double>(1.5));
#else
  seconds const s = duration<double>(1.5);  // rejected: floating_duration
#endif
  (void)s;

#elif defined(CASE_compare_clocks)
  // Time points of different clocks do not mix, even with equal durations.
#ifdef CONTROL
  bool const b = steady_point() < steady_point();
#else
  bool const b = wall_point() < steady_point();  // rejected: compare_clocks
#endif
  (void)b;

#elif defined(CASE_subtract_clocks)
#ifdef CONTROL
  auto const d = steady_point() - steady_point();
#else
  auto const d = wall_point() - steady_point();  // rejected: subtract_clocks
#endif
  (void)d;

#elif defined(CASE_zero_denominator)
#ifdef CONTROL
  constexpr std::intmax_t n = ratio<1, 1>::num;
#else
  constexpr std::intmax_t n = ratio<1, 0>::num;  // rejected: zero_denominator
#endif
  (void)n;

#elif defined(CASE_multiply_overflow)
#ifdef CONTROL
  using r = zarvo::ratio_multiply<ratio<INTMAX_MAX / 2>, ratio<2> >;
#else
  using r =
      zarvo::ratio_multiply<big, ratio<2> >;  // rejected: multiply_overflow
#endif
  constexpr std::intmax_t n = r::num;
  (void)n;

#elif defined(CASE_add_overflow)
#ifdef CONTROL
  using r = zarvo::ratio_add<ratio<INTMAX_MAX - 1>, ratio<1> >;
#else
  using r = zarvo::ratio_add<big, ratio<1> >;  // rejected: add_overflow
#endif
  constexpr std::intmax_t n = r::num;
  (void)n;

#elif defined(CASE_add_denominator_overflow)
  // Terms that fit on the way but a denominator in lowest terms that does
  // not: M * (M - 1).
  using m = ratio<1, INTMAX_MAX>;
  using m1 = ratio<1, INTMAX_MAX - 1>;
#ifdef CONTROL
  using r = zarvo::ratio_add<m, m>;
#else
  using r = zarvo::ratio_add<m, m1>;  // rejected: add_denominator_overflow
#endif
  constexpr std::intmax_t n = r::num;
  (void)n;

#elif defined(CASE_subtract_overflow)
  // -M - 1 would be INTMAX_MIN, which no ratio holds.
  using lo = ratio<-INTMAX_MAX>;
  using one = ratio<1>;
#ifdef CONTROL
  using r = zarvo::ratio_subtract<lo, ratio<-1> >;
#else
  using r = zarvo::ratio_subtract<lo, one>;  // rejected: subtract_overflow
#endif
  constexpr std::intmax_t n = r::num;
  (void)n;

#elif defined(CASE_errc_as_code)
  // errc names portable conditions; a code needs a category.
#ifdef CONTROL
  zarvo::system::error_condition const e = errc::invalid_argument;
#else
  error_code const e = errc::invalid_argument;  // rejected: errc_as_code
#endif
  (void)e;

#elif defined(CASE_round_to_floating)
  // Rounding to a floating count would round nothing.
#ifdef CONTROL
  using fp = duration<double>;
  auto const r = floor<fp>(milliseconds(1500));
#else
  using fp = duration<double>;
  auto const r = round<fp>(milliseconds(1500));  // rejected: round_to_floating
#endif
  (void)r;

#elif defined(CASE_print_duration)
  std::ostringstream os;
  os << steady_clock::now() - steady_clock::now();  // rejected: print_duration

#elif defined(CASE_print_thread_times)
  std::ostringstream os;
  os << thread_stopwatch().elapsed();  // rejected: print_thread_times

#elif defined(CASE_print_error_code)
  std::wostringstream os;
  os << error_code();  // rejected: print_error_code

#elif defined(CASE_literal_too_large)
  // A literal the count cannot hold is an error, not a wrapped value.
#ifdef CONTROL
  auto const d = 9223372036854775807ns;
#else
  auto const d = 9223372036854775808ns;  // rejected: literal_too_large
#endif
  (void)d;

#elif defined(CASE_literal_beyond_64_bits)
  // 2^64 would wrap to 0 in 64 bits, a value that fits.
#ifdef CONTROL
  auto const d = 0x7fff'ffff'ffff'ffffs;
#else
  auto const d = 0x1'0000'0000'0000'0000s;  // rejected: literal_beyond_64_bits
#endif
  (void)d;

#else
#error "no CASE_ defined"
#endif
  return 0;
}
