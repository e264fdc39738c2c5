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

#include <zarvo/orvel/duration.hpp>
#include <zarvo/orvel/io/detail/formatting.hpp>
#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/stopwatch.hpp>
#include <zarvo/orvel/time_point.hpp>
#include <zarvo/system/error_code.hpp>

#include <ostream>
#include <sstream>

namespace zarvo {
namespace orvel {
namespace detail {

// An output iterator of chars into a stream, each widened as the stream
// widens a char, for the shared writer of io/detail/formatting.hpp.
template <class CharT, class Traits>
class stream_writer : public put_iterator<stream_writer<CharT, Traits>> {
 public:
  explicit stream_writer(std::basic_ostream<CharT, Traits>& os) : os_(&os) {}
  std::basic_ostream<CharT, Traits>& stream() const { return *os_; }

 private:
  friend class put_iterator<stream_writer>::writer;

  void put(char c) { *os_ << c; }

  std::basic_ostream<CharT, Traits>* os_;
};

// The stream's engine: a number goes to the stream as it is, under the
// stream's flags, precision and locale, whatever form the writer asks of a
// floating count (it asks for the default, which the stream's default
// precision writes alike).
struct stream_engine {
  template <class Out, class T>
  static Out write(Out out, T const& v) {
    out.stream() << v;
    return out;
  }

  template <class Out, class T>
  static Out write_float(Out out, T v, float_form) {
    out.stream() << v;
    return out;
  }
};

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

// Writes a value's text into a stream for it, then that text to `os` in
// one piece.
template <class CharT, class Traits, class T>
std::basic_ostream<CharT, Traits>& print(std::basic_ostream<CharT, Traits>& os,
                                         T const& value) {
  value_stream<CharT, Traits> v(os);
  put_value<stream_engine>(stream_writer<CharT, Traits>(v.stream()), value, -1);
  return v.write_to(os);
}

}  // namespace detail

template <class CharT, class Traits, class Rep>
std::basic_ostream<CharT, Traits>& operator<<(
    std::basic_ostream<CharT, Traits>& os, process_times<Rep> const& t) {
  return detail::print(os, t);
}

template <class CharT, class Traits>
std::basic_ostream<CharT, Traits>& operator<<(
    std::basic_ostream<CharT, Traits>& os, thread_times const& t) {
  return detail::print(os, t);
}

template <class CharT, class Traits, class Rep, class Period>
std::basic_ostream<CharT, Traits>& operator<<(
    std::basic_ostream<CharT, Traits>& os, duration<Rep, Period> const& d) {
  return detail::print(os, d);
}

template <class CharT, class Traits, class Clock, class Duration>
std::basic_ostream<CharT, Traits>& operator<<(
    std::basic_ostream<CharT, Traits>& os,
    time_point<Clock, Duration> const& t) {
  return detail::print(os, t);
}

}  // namespace orvel

namespace system {

template <class CharT, class Traits>
std::basic_ostream<CharT, Traits>& operator<<(
    std::basic_ostream<CharT, Traits>& os, error_code const& ec) {
  return orvel::detail::print(os, ec);
}

template <class CharT, class Traits>
std::basic_ostream<CharT, Traits>& operator<<(
    std::basic_ostream<CharT, Traits>& os, error_condition const& ec) {
  return orvel::detail::print(os, ec);
}

}  // namespace system
}  // namespace zarvo

#endif  // ZARVO_ORVEL_IO_HPP
