// zarvo/orvel/stopwatch.hpp: how much real and CPU time a piece of work
// took.
//
//   zarvo::orvel::cpu_stopwatch sw;            // started
//   work();
//   zarvo::orvel::cpu_times t = sw.elapsed();  // t.real, t.user, t.system
//   double share = sw.cpu_share(t);            // (user + system) / real
//   std::puts(sw.report().c_str());
//       // 1.234s real, 0.980s user, 0.012s system, 80.4% CPU
//
//   zarvo::orvel::thread_stopwatch tw;         // read by the thread that
//                                              // started it
//   ...
//   std::puts(tw.report(6).c_str());
//       // 1.234567s real, 0.992000s thread, 80.4% CPU
//
// cpu_stopwatch reads process_cpu_clock: real, user and system time of the
// whole process (and of the children it has waited for) from one reading,
// at the kernel's clock-tick resolution (10 ms at 100 ticks a second), so
// it suits intervals of a good many ticks. The CPU share exceeds 100% when
// several threads run at once. thread_stopwatch reads steady_clock for the
// real time and thread_clock for the CPU time of the thread that reads it,
// which the kernel does not split into user and system time; read it from
// the thread that started it.
//
// Failures follow the clocks: the forms without an argument never throw (a
// failed reading is the clocks' internal error: an assertion where the
// library has assertions on; where it has not, the failed reading gives
// zero and changes nothing else); the forms taking an error_code store a
// failure in it and change nothing else, or throw system_error when given
// throws(). A stopwatch whose start failed measures from the clocks' zero
// value, so check the code. Reading and restarting never allocate; only the
// string report does.
//
// A stopwatch is a plain value of one or two readings; copy it to keep a
// start. It is not shared between threads without a lock.
#ifndef ZARVO_ORVEL_STOPWATCH_HPP
#define ZARVO_ORVEL_STOPWATCH_HPP

#include <zarvo/orvel/detail/system.hpp>
#include <zarvo/orvel/duration.hpp>
#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/system_clocks.hpp>
#include <zarvo/orvel/thread_clock.hpp>
#include <zarvo/system/error_code.hpp>
#include <zarvo/system/system_error.hpp>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace zarvo {
namespace orvel {

// What a cpu_stopwatch reads: the real, user and system time of one
// interval, each a duration.
using cpu_times = process_times<nanoseconds>;

// What a thread_stopwatch reads: the real time of one interval and the CPU
// time (user and system together) that the thread used in it.
// <zarvo/orvel/io.hpp> and <zarvo/orvel/fmt.hpp> print it as {real;cpu}, as
// they print a cpu_times as {real;user;system}.
struct thread_times {
  nanoseconds real;
  nanoseconds cpu;

  friend constexpr bool operator==(thread_times const& a,
                                   thread_times const& b) {
    return a.real == b.real && a.cpu == b.cpu;
  }
  friend constexpr bool operator!=(thread_times const& a,
                                   thread_times const& b) {
    return !(a == b);
  }
};

namespace detail {

inline long long power_of_ten(int n) noexcept {
  long long p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// ns as seconds with `precision` decimals (0 to 9), rounded half away from
// zero in integers, so the text never depends on binary fractions.
struct seconds_text {
  // The longest text is 22 characters ("-9223372036.854775808s"), but a
  // compiler checking snprintf sees only the types: a sign, two long longs,
  // the point and the NUL. Sized for that, so that no consumer's
  // -Wformat-truncation can fire.
  char text[48];

  seconds_text(long long ns, int precision) noexcept {
    long long const unit = power_of_ten(9 - precision);
    long long r = ns / unit;
    long long const rest = ns % unit;
    if (2 * (rest < 0 ? -rest : rest) >= unit) r += ns < 0 ? -1 : 1;
    long long const scale = power_of_ten(precision);
    long long const whole = r / scale;
    long long const frac = r % scale < 0 ? -(r % scale) : r % scale;
    char const* const sign = r < 0 && whole == 0 ? "-" : "";
    if (precision == 0) {
      // The buffer holds the longest text, so nothing is cut.
      (void)std::snprintf(text, sizeof text, "%s%llds", sign, whole);
    } else {
      // The fraction at nine digits, then cut to `precision`: a width given
      // as an argument ("%0*lld") would let the compiler see any width.
      int const n = std::snprintf(text, sizeof text, "%s%lld.%09lld", sign,
                                  whole, frac * power_of_ten(9 - precision));
      if (n < 9) {
        text[0] = '\0';
        return;
      }
      std::size_t const end =
          static_cast<std::size_t>(n) - 9 + static_cast<std::size_t>(precision);
      text[end] = 's';
      text[end + 1] = '\0';
    }
  }
};

// A report's whole line. snprintf writes it here, never into a caller's
// buffer: a compiler checking snprintf sees only the types, and a caller's
// buffer of any size is smaller than the widest line they allow (three
// seconds_text and a double's "%.1f", up to 312 characters, with the
// words), so the warning would fire in the caller's code. Sized for that
// widest line, so that no consumer's -Wformat-truncation can fire; the
// caller's buffer gets a copy.
struct line_text {
  char text[512];
  int length;  // as snprintf returns it: negative on an encoding error

  // Into buffer as snprintf would write the line: at most size bytes, NUL
  // included; returns the length of the whole line.
  int copy_to(char* buffer, std::size_t size) const noexcept {
    if (size == 0) return length;
    std::size_t const n = length < 0 ? 0 : static_cast<std::size_t>(length);
    std::size_t const kept = n < size ? n : size - 1;
    std::memcpy(buffer, text, kept);
    buffer[kept] = '\0';
    return length;
  }

  std::string str() const {
    return std::string(text, length < 0 ? 0 : static_cast<std::size_t>(length));
  }
};

inline int clamp_precision(int precision) noexcept {
  return precision < 0 ? 0 : precision > 9 ? 9 : precision;
}

// In floating point throughout, so that no sum of counts can overflow.
inline double share_of(double cpu_ns, long long real_ns) noexcept {
  return real_ns > 0 ? cpu_ns / static_cast<double>(real_ns) : 0.0;
}

// Whether a reading into ec succeeded. throws() is never read: with it, a
// failure has already thrown.
inline bool reading_succeeded(system::error_code& ec) noexcept {
  return is_throws(ec) || !ec.failed();
}

// A reading for the forms without an error_code; false when it failed.
// The clock's reading with a code of its own tells a failure from a
// reading, which the clock's zero value cannot. A failure is handed on to
// the clock's form without a code, whose internal-error check stops the
// program where the library has assertions on; where it has not, that
// second reading is dropped. Only the failure path pays for it.
template <class Clock>
inline bool read_clock(typename Clock::time_point& t) noexcept {
  system::error_code ec;
  t = Clock::now(ec);
  if (!ec.failed()) return true;
  (void)Clock::now();
  return false;
}

// The whole process, from process_cpu_clock.
struct process_meter {
  using reading = process_cpu_clock::time_point;
  using elapsed = cpu_times;

  static bool now(reading& r) noexcept {
    return read_clock<process_cpu_clock>(r);
  }
  static reading now(system::error_code& ec) {
    return process_cpu_clock::now(ec);
  }

  static elapsed between(reading const& from, reading const& to) noexcept {
    process_cpu_clock::times const d = (to - from).count();
    return elapsed(nanoseconds(d.real), nanoseconds(d.user),
                   nanoseconds(d.system));
  }

  static double share(elapsed const& e) noexcept {
    return share_of(static_cast<double>(e.user.count()) +
                        static_cast<double>(e.system.count()),
                    e.real.count());
  }

  static line_text line(elapsed const& e, int precision,
                        double percent) noexcept {
    line_text l;
    l.length = std::snprintf(
        l.text, sizeof l.text, "%s real, %s user, %s system, %.1f%% CPU",
        seconds_text(e.real.count(), precision).text,
        seconds_text(e.user.count(), precision).text,
        seconds_text(e.system.count(), precision).text, percent);
    return l;
  }
};

// The calling thread, from thread_clock, against steady_clock.
struct thread_meter {
  struct reading {
    steady_clock::time_point real;
    thread_clock::time_point cpu;
  };
  using elapsed = thread_times;

  static bool now(reading& r) noexcept {
    return read_clock<steady_clock>(r.real) && read_clock<thread_clock>(r.cpu);
  }
  static reading now(system::error_code& ec) {
    reading r;
    r.real = steady_clock::now(ec);
    if (!reading_succeeded(ec)) return reading();
    r.cpu = thread_clock::now(ec);
    if (!reading_succeeded(ec)) return reading();
    return r;
  }

  static elapsed between(reading const& from, reading const& to) noexcept {
    return elapsed{to.real - from.real, to.cpu - from.cpu};
  }

  static double share(elapsed const& e) noexcept {
    return share_of(static_cast<double>(e.cpu.count()), e.real.count());
  }

  static line_text line(elapsed const& e, int precision,
                        double percent) noexcept {
    line_text l;
    l.length =
        std::snprintf(l.text, sizeof l.text, "%s real, %s thread, %.1f%% CPU",
                      seconds_text(e.real.count(), precision).text,
                      seconds_text(e.cpu.count(), precision).text, percent);
    return l;
  }
};

}  // namespace detail

// Start, read, restart. Use it through cpu_stopwatch or thread_stopwatch.
template <class Meter>
class basic_stopwatch {
 public:
  using elapsed_type = typename Meter::elapsed;

  // Started now.
  basic_stopwatch() noexcept : start_() {
    typename Meter::reading r;
    if (Meter::now(r)) start_ = r;
  }
  explicit basic_stopwatch(system::error_code& ec) : start_(Meter::now(ec)) {}

  // Starts again from now; a failed reading keeps the old start.
  void start() noexcept {
    typename Meter::reading r;
    if (Meter::now(r)) start_ = r;
  }
  void start(system::error_code& ec) {
    typename Meter::reading const r = Meter::now(ec);
    if (detail::reading_succeeded(ec)) start_ = r;
  }

  // The time since the start; a failed reading gives zero.
  elapsed_type elapsed() const noexcept {
    typename Meter::reading r;
    if (!Meter::now(r)) return elapsed_type();
    return Meter::between(start_, r);
  }
  elapsed_type elapsed(system::error_code& ec) const {
    typename Meter::reading const r = Meter::now(ec);
    if (!detail::reading_succeeded(ec)) return elapsed_type();
    return Meter::between(start_, r);
  }

  // The time since the start, and a new start at the same reading, so
  // consecutive laps add up to the whole. A failed reading gives zero and
  // keeps the old start.
  elapsed_type restart() noexcept {
    typename Meter::reading r;
    if (!Meter::now(r)) return elapsed_type();
    elapsed_type const e = Meter::between(start_, r);
    start_ = r;
    return e;
  }
  elapsed_type restart(system::error_code& ec) {
    typename Meter::reading const r = Meter::now(ec);
    if (!detail::reading_succeeded(ec)) return elapsed_type();
    elapsed_type const e = Meter::between(start_, r);
    start_ = r;
    return e;
  }

  // CPU time over real time: 1 for a thread that ran throughout, near 0 for
  // one that slept. 0 when no real time passed at the clocks' resolution.
  static double cpu_share(elapsed_type const& e) noexcept {
    return Meter::share(e);
  }

  // One line: every time in seconds with `precision` decimals (0 to 9,
  // rounded half away from zero), then the CPU share in percent with one
  // decimal. The buffer form writes at most size bytes, NUL included, and
  // returns the length of the whole line, as snprintf does.
  static int format(elapsed_type const& e, char* buffer, std::size_t size,
                    int precision = 3) noexcept {
    return line(e, precision).copy_to(buffer, size);
  }
  static std::string format(elapsed_type const& e, int precision = 3) {
    return line(e, precision).str();
  }

  // format(elapsed(), precision).
  std::string report(int precision = 3) const {
    return format(elapsed(), precision);
  }

 private:
  static detail::line_text line(elapsed_type const& e, int precision) noexcept {
    return Meter::line(e, detail::clamp_precision(precision),
                       100.0 * cpu_share(e));
  }

  typename Meter::reading start_;
};

using cpu_stopwatch = basic_stopwatch<detail::process_meter>;
using thread_stopwatch = basic_stopwatch<detail::thread_meter>;

}  // namespace orvel
}  // namespace zarvo

#endif  // ZARVO_ORVEL_STOPWATCH_HPP
