// zarvo/orvel/io.hpp: printing time values and error codes with <<.
//
//   using namespace zarvo::orvel;
//   std::cout << milliseconds(1500);                      // 1500ms
//   std::cout << duration<double>(1.5);                   // 1.5s
//   std::cout << duration<long long, zarvo::ratio<1, 30>>(2);  // 2[1/30]s
//   std::cout << steady_clock::now();          // 81234567890ns since epoch
//   std::cout << (p1 - p0);                    // {20000000;10000000;0}ns
//   std::cout << thread_stopwatch().elapsed(); // {31000ns;30000ns}
//   std::cout << ec;                           // system:22
//
// A duration prints its count, then its unit: ns, us (ASCII, so that the
// text is the same in every encoding), ms, s, min, h and d; any other period
// prints as [N]s or [N/D]s, the period in seconds. A time point prints its
// duration since the clock's epoch and " since epoch"; each clock says what
// its epoch is. A process_times prints {real;user;system}, each member as
// its representation prints, so a duration of triples prints {r;u;s}ns and
// a cpu_times {1ns;2ns;3ns}; a thread_times prints {real;cpu} the same way.
// An error_code or error_condition prints its category's name, ':' and its
// value.
//
// Each value is formatted as a whole, under the stream's flags, precision,
// fill and locale, and then written in one piece, so std::setw pads the
// value as a whole ("  1500ms"), not only its count. A floating count thus
// has the stream's precision: by default six significant digits
// ("0.333333ns", "1.23457e+06ns"), the text <zarvo/orvel/fmt.hpp> writes.
// Formatting builds a string, so it allocates; nothing else in the library does
// on success.
//
// Kept out of <zarvo/orvel.hpp> so that reading a clock does not pull in the
// stream headers.
#ifndef ZARVO_ORVEL_IO_HPP
#define ZARVO_ORVEL_IO_HPP

#include <zarvo/orvel/detail/unit.hpp>
#include <zarvo/orvel/duration.hpp>
#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/stopwatch.hpp>
#include <zarvo/orvel/time_point.hpp>
#include <zarvo/system/error_code.hpp>

#include <ostream>
#include <sstream>

namespace zarvo {
namespace orvel {
namespace detail {

template <class CharT, class Traits, class Period>
void put_unit(std::basic_ostream<CharT, Traits>& os) {
  if (char const* symbol = unit_symbol<Period>()) {
    os << symbol;
  } else {
    os << '[' << Period::num;
    if (Period::den != 1) os << '/' << Period::den;
    os << "]s";
  }
}

// A stream for one value, formatting as `os` would but without its width,
// which applies to the finished text.
template <class CharT, class Traits>
class value_stream {
 public:
  explicit value_stream(std::basic_ostream<CharT, Traits> const& os) {
    out_.flags(os.flags());
    out_.precision(os.precision());
    out_.fill(os.fill());
    out_.imbue(os.getloc());
  }

  std::basic_ostream<CharT, Traits>& stream() { return out_; }

  std::basic_ostream<CharT, Traits>& write_to(
      std::basic_ostream<CharT, Traits>& os) {
    return os << out_.str();
  }

 private:
  std::basic_ostringstream<CharT, Traits> out_;
};

}  // namespace detail

template <class CharT, class Traits, class Rep>
std::basic_ostream<CharT, Traits>& operator<<(
    std::basic_ostream<CharT, Traits>& os, process_times<Rep> const& t) {
  detail::value_stream<CharT, Traits> v(os);
  v.stream() << '{' << t.real << ';' << t.user << ';' << t.system << '}';
  return v.write_to(os);
}

template <class CharT, class Traits>
std::basic_ostream<CharT, Traits>& operator<<(
    std::basic_ostream<CharT, Traits>& os, thread_times const& t) {
  detail::value_stream<CharT, Traits> v(os);
  v.stream() << '{' << t.real << ';' << t.cpu << '}';
  return v.write_to(os);
}

template <class CharT, class Traits, class Rep, class Period>
std::basic_ostream<CharT, Traits>& operator<<(
    std::basic_ostream<CharT, Traits>& os, duration<Rep, Period> const& d) {
  detail::value_stream<CharT, Traits> v(os);
  v.stream() << d.count();
  detail::put_unit<CharT, Traits, typename Period::type>(v.stream());
  return v.write_to(os);
}

template <class CharT, class Traits, class Clock, class Duration>
std::basic_ostream<CharT, Traits>& operator<<(
    std::basic_ostream<CharT, Traits>& os,
    time_point<Clock, Duration> const& t) {
  detail::value_stream<CharT, Traits> v(os);
  v.stream() << t.time_since_epoch() << " since epoch";
  return v.write_to(os);
}

}  // namespace orvel

namespace system {

template <class CharT, class Traits>
std::basic_ostream<CharT, Traits>& operator<<(
    std::basic_ostream<CharT, Traits>& os, error_code const& ec) {
  orvel::detail::value_stream<CharT, Traits> v(os);
  v.stream() << ec.category().name() << ':' << ec.value();
  return v.write_to(os);
}

template <class CharT, class Traits>
std::basic_ostream<CharT, Traits>& operator<<(
    std::basic_ostream<CharT, Traits>& os, error_condition const& ec) {
  orvel::detail::value_stream<CharT, Traits> v(os);
  v.stream() << ec.category().name() << ':' << ec.value();
  return v.write_to(os);
}

}  // namespace system
}  // namespace zarvo

#endif  // ZARVO_ORVEL_IO_HPP
