// zarvo/orvel/fmt.hpp: fmt formatters for time values and error codes.
//
//   using namespace zarvo::orvel;
//   fmt::format("{}", milliseconds(1500));             // "1500ms"
//   fmt::format("{:>8.2}", duration<double>(1.5));     // "   1.50s"
//   fmt::format("{:*^12}", seconds(3));                // "*****3s*****"
//   fmt::format("{}", steady_clock::now());   // "81234567890ns since epoch"
//   fmt::format("{}", p1 - p0);               // "{20000000;10000000;0}ns"
//   fmt::format("{}", thread_stopwatch().elapsed());  // "{31000ns;30000ns}"
//   fmt::format("{}", ec);                    // "system:22"
//
//   char line[32];
//   auto r = fmt::format_to_n(line, sizeof line, "{:>10}", d);  // no memory
//
// The text is the one operator<< of <zarvo/orvel/io.hpp> writes: a
// duration's count and unit (ns, us, ms, s, min, h, d, else [N]s or
// [N/D]s), a time point's duration and " since epoch", a process_times as
// {real;user;system} (a cpu_times as {1ns;2ns;3ns}), a thread_times as
// {real;cpu}, an error code or condition as category:value.
//
// A floating count is written as fmt writes the count of a std::chrono
// duration: without a precision, six significant digits as printf's %g
// ("0.333333ns", "1.23457e+06ns", "0.3us"); with one, that many decimals.
// One difference is by design: a microsecond is "us", in ASCII, where fmt
// writes the micro sign U+00B5, so that the text is the same in every
// encoding.
//
// The format options are [[fill]align][width][.precision], spelled as for
// fmt's own chrono durations: fill is any one character, align is <, > or ^
// (left by default, as for text), width and precision are numbers or {} /
// {n} naming an integer argument. Precision is the number of decimals of a
// floating count and is refused for anything else. The width counts display
// columns as fmt does: a wide character (CJK, fullwidth forms, many emoji)
// takes two. Formatting allocates nothing of its own: with a width the
// value is formatted twice, once to count its columns and once to write it,
// rather than into a buffer.
//
// Kept out of <zarvo/orvel.hpp>, so that only users of fmt need fmt.
#ifndef ZARVO_ORVEL_FMT_HPP
#define ZARVO_ORVEL_FMT_HPP

#include <zarvo/orvel/duration.hpp>
#include <zarvo/orvel/io/detail/formatting.hpp>
#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/stopwatch.hpp>
#include <zarvo/orvel/time_point.hpp>
#include <zarvo/system/error_code.hpp>

#include <fmt/format.h>

namespace zarvo {
namespace orvel {
namespace detail {

// What only fmt can do for the shared formatting of io/detail/formatting.hpp.
struct fmt_engine {
  using error = fmt::format_error;

  template <class Context>
  static int argument(Context& ctx, int id) {
#if FMT_VERSION >= 110000
    return ctx.arg(id).visit(option_argument_value<error>());
#else
    return fmt::visit_format_arg(option_argument_value<error>(), ctx.arg(id));
#endif
  }

  template <class Out, class T>
  static Out write(Out out, T const& v) {
    return fmt::format_to(out, "{}", v);
  }

  template <class Out, class T>
  static Out write_float(Out out, T v, float_form form) {
    if (form.fixed) return fmt::format_to(out, "{:.{}f}", v, form.digits);
    return fmt::format_to(out, "{:.{}g}", v, form.digits);
  }
};

}  // namespace detail
}  // namespace orvel
}  // namespace zarvo

namespace fmt {

template <class Rep, class Period>
struct formatter<zarvo::orvel::duration<Rep, Period>, char>
    : zarvo::orvel::detail::value_formatter<
          zarvo::orvel::detail::fmt_engine,
          zarvo::orvel::duration<Rep, Period>> {};

template <class Clock, class Duration>
struct formatter<zarvo::orvel::time_point<Clock, Duration>, char>
    : zarvo::orvel::detail::value_formatter<
          zarvo::orvel::detail::fmt_engine,
          zarvo::orvel::time_point<Clock, Duration>> {};

template <class Rep>
struct formatter<zarvo::orvel::process_times<Rep>, char>
    : zarvo::orvel::detail::value_formatter<zarvo::orvel::detail::fmt_engine,
                                            zarvo::orvel::process_times<Rep>> {
};

template <>
struct formatter<zarvo::orvel::thread_times, char>
    : zarvo::orvel::detail::value_formatter<zarvo::orvel::detail::fmt_engine,
                                            zarvo::orvel::thread_times> {};

template <>
struct formatter<zarvo::system::error_code, char>
    : zarvo::orvel::detail::value_formatter<zarvo::orvel::detail::fmt_engine,
                                            zarvo::system::error_code> {};

template <>
struct formatter<zarvo::system::error_condition, char>
    : zarvo::orvel::detail::value_formatter<zarvo::orvel::detail::fmt_engine,
                                            zarvo::system::error_condition> {};

}  // namespace fmt

#endif  // ZARVO_ORVEL_FMT_HPP
