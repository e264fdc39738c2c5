// zarvo/orvel/format.hpp: std::format for time values and error codes,
// from C++20 on.
//
//   using namespace zarvo::orvel;
//   std::format("{}", milliseconds(1500));            // "1500ms"
//   std::format("{:>8.2}", duration<double>(1.5));    // "   1.50s"
//   std::format("{:*^12}", seconds(3));               // "*****3s*****"
//   std::format("{:>{}}", 3s, 6);                     // "    3s"
//   std::format("{}", steady_clock::now());  // "81234567890ns since epoch"
//   std::format("{}", p1 - p0);              // "{20000000;10000000;0}ns"
//   std::format("{}", thread_watch.elapsed());        // "{31000ns;30000ns}"
//   std::format("{}", ec);                            // "system:22"
//
//   char line[32];
//   auto r = std::format_to_n(line, sizeof line, "{:>10}", d);  // no memory
//
// The same formatters as <zarvo/orvel/fmt.hpp> for fmt (durations, time
// points, process_times, thread_times, error codes), with the same text
// and the same options, read by the same code: [[fill]align][width]
// [.precision], as the standard's chrono formatter spells them. Fill is any
// one character, align is <, > or ^ (left by default, as for text), width
// and precision are numbers or {} / {n} naming an integer argument, and the
// width counts display columns. Precision is the number of decimals of a
// floating count and is refused for anything else: at compile time in a
// format string the compiler checks, with std::format_error from
// std::vformat. A floating count without a precision has six significant
// digits ("0.333333ns"). Formatting allocates nothing of its own.
//
// Where the standard library has no std::format (before C++20, GCC 12's
// libstdc++, libc++ 16 without -fexperimental-library), the header declares
// nothing; where it declares the formatters, it defines
// ZARVO_ORVEL_STD_FORMAT to 1. Kept out of <zarvo/orvel.hpp>, which would
// otherwise make every user of a clock parse <format>.
#ifndef ZARVO_ORVEL_FORMAT_HPP
#define ZARVO_ORVEL_FORMAT_HPP

#if __cplusplus > 201703L && __has_include(<format>)
#include <format>
// libc++ before 17 has its <format> only as an experimental library, and
// never says so with the standard's feature macro.
#if defined(__cpp_lib_format) || \
    (defined(_LIBCPP_VERSION) && !defined(_LIBCPP_HAS_NO_INCOMPLETE_FORMAT))

#include <zarvo/orvel/duration.hpp>
#include <zarvo/orvel/io/detail/formatting.hpp>
#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/stopwatch.hpp>
#include <zarvo/orvel/time_point.hpp>
#include <zarvo/system/error_code.hpp>

#include <cstddef>

#define ZARVO_ORVEL_STD_FORMAT 1

namespace zarvo {
namespace orvel {
namespace detail {

// An output iterator that passes each char on to Out. Numbers are formatted
// through it rather than into the context's own iterator: GCC 14's
// libstdc++ loses std::format_to_n's limit when a formatter formats into
// that iterator, and writes past the caller's buffer; through an iterator of
// ours it buffers in a sink of its own and writes every char through Out.
template <class Out>
class char_forwarder : public put_iterator<char_forwarder<Out>> {
 public:
  explicit char_forwarder(Out out) : out_(out) {}
  Out base() const { return out_; }

 private:
  friend class put_iterator<char_forwarder>::writer;

  void put(char c) { *out_++ = c; }

  Out out_;
};

// What only the standard library can do for the shared formatting of
// io/detail/formatting.hpp.
struct std_engine {
  using error = std::format_error;

  template <class Context>
  static int argument(Context& ctx, int id) {
    // C++26 visits through the argument itself and deprecates the function.
#if defined(__cpp_lib_format) && __cpp_lib_format >= 202306L
    return ctx.arg(static_cast<std::size_t>(id))
        .visit(option_argument_value<error>());
#else
    return std::visit_format_arg(option_argument_value<error>(),
                                 ctx.arg(static_cast<std::size_t>(id)));
#endif
  }

  template <class Out, class T>
  static Out write(Out out, T const& v) {
    return std::format_to(char_forwarder<Out>(out), "{}", v).base();
  }

  template <class Out, class T>
  static Out write_float(Out out, T v, float_form form) {
    char_forwarder<Out> const to(out);
    if (form.fixed) {
      return std::format_to(to, "{:.{}f}", v, form.digits).base();
    }
    return std::format_to(to, "{:.{}g}", v, form.digits).base();
  }
};

}  // namespace detail
}  // namespace orvel
}  // namespace zarvo

namespace std {

template <class Rep, class Period>
struct formatter<zarvo::orvel::duration<Rep, Period>, char>
    : zarvo::orvel::detail::value_formatter<
          zarvo::orvel::detail::std_engine,
          zarvo::orvel::duration<Rep, Period>> {};

template <class Clock, class Duration>
struct formatter<zarvo::orvel::time_point<Clock, Duration>, char>
    : zarvo::orvel::detail::value_formatter<
          zarvo::orvel::detail::std_engine,
          zarvo::orvel::time_point<Clock, Duration>> {};

template <class Rep>
struct formatter<zarvo::orvel::process_times<Rep>, char>
    : zarvo::orvel::detail::value_formatter<zarvo::orvel::detail::std_engine,
                                            zarvo::orvel::process_times<Rep>> {
};

template <>
struct formatter<zarvo::orvel::thread_times, char>
    : zarvo::orvel::detail::value_formatter<zarvo::orvel::detail::std_engine,
                                            zarvo::orvel::thread_times> {};

template <>
struct formatter<zarvo::system::error_code, char>
    : zarvo::orvel::detail::value_formatter<zarvo::orvel::detail::std_engine,
                                            zarvo::system::error_code> {};

template <>
struct formatter<zarvo::system::error_condition, char>
    : zarvo::orvel::detail::value_formatter<zarvo::orvel::detail::std_engine,
                                            zarvo::system::error_condition> {};

}  // namespace std

#endif  // std::format available
#endif  // C++20 and <format>

#endif  // ZARVO_ORVEL_FORMAT_HPP
