// Every part of the library through `import zarvo.orvel;` alone: the
// clocks and their three forms, durations, time points, ratios, literals,
// casts and rounding, is_clock, <=>, error codes, conditions, categories,
// errc, throws(), system_error, the exception wrapper, the stopwatches,
// operator<< and the formatters; and, with mixed.cpp, values handed to and
// from a translation unit of the same program that includes the headers.
// Exits non-zero, naming each check that failed.
//
// The standard headers come before the import: GCC 14 rejects a standard
// header included after an import whose module includes it too.
#include <cerrno>
#include <chrono>
#include <compare>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <version>
#if defined(__cpp_lib_format)
#include <format>
#endif

import zarvo.orvel;

// Defined in mixed.cpp, which includes the headers.
namespace mixed {
// The reading crosses from one translation unit to the other by value, so caller and callee must
// agree on the layout and meaning of both types.
zarvo::orvel::nanoseconds since(zarvo::orvel::steady_clock::time_point t0);
std::string printed(zarvo::system::error_code const& ec);
zarvo::system::error_category const* system_category();
// Returned as a pointer so that the caller can compare addresses and see whether both units share
// one object.
zarvo::system::error_code* throws();
void read_or_throw(zarvo::system::error_code& ec);
}  // namespace mixed

#if defined(ZARVO_ORVEL_TOUR_WITH_FMT)
// Defined in tour_fmt.cpp: the fmt formatters, and how many checks failed.
int fmt_failures();
#endif

namespace {

namespace orvel = zarvo::orvel;
namespace sys = zarvo::system;

// Shared by all the test functions below; main() turns failures into the exit status. Conditions
// in static_assert are settled by the compiler and are not counted in checks.
int failures = 0;
int checks = 0;

// Carries on after a failed condition, so one run lists every check that failed instead of
// stopping at the first.
void check(bool ok, char const* what) {
  ++checks;
  if (!ok) {
    ++failures;
    std::printf("FAILED: %s\n", what);
  }
}

// Uses a fresh stream for each value, so no precision, fill or width is left over from an earlier
// call.
template <class T>
std::string printed(T const& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// The size test must come first: with s = "5ns" and a tail of 14 characters, s.size() - n would
// wrap around to a huge position and compare() would throw std::out_of_range.
bool ends_with(std::string const& s, char const* tail) {
  std::size_t const n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Each clock: the standard's clock names, now() that never throws, now(ec)
// that clears ec, now(throws()), all from one program.
template <class Clock>
void three_forms(char const* name) {
  static_assert(orvel::is_clock_v<Clock>);
  static_assert(orvel::is_clock<Clock>::value);
  // Tests the promise in the declaration; the operand of noexcept is not evaluated, so no clock is
  // read here.
  static_assert(noexcept(Clock::now()));
  typename Clock::time_point const a = Clock::now();
  // Starts out as a failure, so that equality with a default error_code afterwards shows that
  // now(ec) reset it and did not merely leave it alone.
  sys::error_code ec(EINVAL, sys::generic_category());
  typename Clock::time_point const b = Clock::now(ec);
  typename Clock::time_point const c = Clock::now(zarvo::throws());
  std::string what = std::string(name) + ": now(ec) clears ec";
  check(!ec.failed() && ec == sys::error_code(), what.c_str());
  what = std::string(name) + ": readings are not before the first";
  // Written as "not less" because two calls can fall within the same tick of a clock, and equal
  // readings have to pass.
  check(!(b < a) && !(c < a), what.c_str());
}

void clocks() {
  three_forms<orvel::system_clock>("system_clock");
  three_forms<orvel::steady_clock>("steady_clock");
  three_forms<orvel::high_resolution_clock>("high_resolution_clock");
  three_forms<orvel::thread_clock>("thread_clock");
  three_forms<orvel::process_real_cpu_clock>("process_real_cpu_clock");
  three_forms<orvel::process_user_cpu_clock>("process_user_cpu_clock");
  three_forms<orvel::process_system_cpu_clock>("process_system_cpu_clock");
  three_forms<orvel::process_cpu_clock>("process_cpu_clock");
  // The trait must answer false for a type with no clock members, not fail to compile.
  static_assert(!orvel::is_clock_v<int>);
  static_assert(orvel::steady_clock::is_steady);
  static_assert(!orvel::system_clock::is_steady);

  // 86400 is a whole number of seconds, one day, so nothing is lost to rounding and the round trip
  // can be compared exactly.
  orvel::system_clock::time_point const epoch_plus =
      orvel::system_clock::from_time_t(86400);
  check(orvel::system_clock::to_time_t(epoch_plus) == 86400,
        "system_clock: to_time_t(from_time_t(t)) == t");

  orvel::process_cpu_clock::time_point const p0 =
      orvel::process_cpu_clock::now();
  orvel::process_cpu_clock::duration const d =
      orvel::process_cpu_clock::now() - p0;
  // Tests the three parts one by one. Comparing whole triples would not do: their order is settled
  // by the first part that differs, so a negative later part could hide behind a positive first
  // one.
  check(d.count().real >= 0 && d.count().user >= 0 && d.count().system >= 0,
        "process_cpu_clock: a difference of readings is not negative");
}

void durations_and_ratios() {
  using orvel::duration;
  using orvel::milliseconds;
  using orvel::nanoseconds;
  using orvel::seconds;
  static_assert(zarvo::ratio<2, 4>::num == 1 && zarvo::ratio<2, 4>::den == 2);
  // 1/3 + 1/6 is 9/18. The types match only if the result is reduced to lowest terms, 1/2.
  static_assert(
      std::is_same_v<zarvo::ratio_add<zarvo::ratio<1, 3>, zarvo::ratio<1, 6>>,
                     zarvo::ratio<1, 2>>);
  static_assert(zarvo::ratio_less_v<zarvo::milli, zarvo::ratio<1, 100>>);
  static_assert(zarvo::ratio_divide<zarvo::kilo, zarvo::milli>::num == 1000000);
  static_assert(std::is_same_v<zarvo::ratio_multiply<zarvo::mega, zarvo::micro>,
                               zarvo::ratio<1>>);
  // The common type takes the finer period, so whole seconds convert to it without loss. The mixed
  // arithmetic and comparisons below rely on this.
  static_assert(std::is_same_v<zarvo::common_type<seconds, milliseconds>::type,
                               milliseconds>);
  // std::common_type's specialisation, reachable through the module.
  static_assert(
      std::is_same_v<std::common_type_t<seconds, milliseconds>, milliseconds>);
  static_assert(orvel::treat_as_floating_point_v<double>);
  static_assert(orvel::duration_values<int>::zero() == 0);

  // Works in the common type: 1 s becomes 1000 ms, and 1000 + 500 = 1500.
  check(seconds(1) + milliseconds(500) == milliseconds(1500), "d + d");
  check(seconds(1) - milliseconds(1) == milliseconds(999), "d - d");
  check(2 * milliseconds(3) == milliseconds(6) &&
            milliseconds(3) * 2 == milliseconds(6),
        "scalar * d, d * scalar");
  // Division of an integer count drops the remainder: 7 / 2 = 3.
  check(milliseconds(7) / 2 == milliseconds(3), "d / scalar");
  // Dividing one duration by another gives a plain number: 3000 ms / 1000 ms = 3.
  check(seconds(3) / milliseconds(1000) == 3, "d / d");
  // The divisor may be a number, 7 % 4 = 3, or a duration of another period, 1700 ms % 1000 ms =
  // 700 ms.
  check(milliseconds(7) % 4 == milliseconds(3) &&
            milliseconds(1700) % seconds(1) == milliseconds(700),
        "d % scalar, d % d");
  check(-seconds(2) == seconds(-2) && +seconds(2) == seconds(2),
        "unary - and +");
  check(seconds(1) != milliseconds(1001) && seconds(1) < milliseconds(1001) &&
            milliseconds(1001) > seconds(1) && seconds(1) <= seconds(1) &&
            seconds(1) >= milliseconds(999),
        "== != < > <= >= across periods");
  // Each result is compared with 0, which works for whichever ordering type <=> returns, including
  // the one for floating counts.
  check((seconds(1) <=> milliseconds(1000)) == 0 &&
            (seconds(1) <=> seconds(2)) < 0 &&
            (duration<double>(1.5) <=> duration<double>(0.5)) > 0,
        "<=> of durations");

  // One nanosecond short of minus two seconds. A negative value is needed to tell the cast from
  // floor: the cast cuts towards zero and gives -1, floor goes down to -2, and ceil goes up to -1.
  nanoseconds const n(-1999999999);
  check(orvel::duration_cast<seconds>(n) == seconds(-1), "duration_cast");
  check(orvel::floor<seconds>(n) == seconds(-2), "floor");
  check(orvel::ceil<seconds>(n) == seconds(-1), "ceil");
  // Both values lie exactly halfway. Rounding halves up would turn 2500 ms into 3 s, and rounding
  // them down would turn 3500 ms into 3 s, so the pair together pins down ties to even.
  check(orvel::round<seconds>(milliseconds(2500)) == seconds(2) &&
            orvel::round<seconds>(milliseconds(3500)) == seconds(4),
        "round, ties to even");
  check(orvel::abs(milliseconds(-5)) == milliseconds(5), "abs");
  check(orvel::hours(1) == orvel::minutes(60) &&
            orvel::minutes(1) == seconds(60) &&
            orvel::microseconds(1) == nanoseconds(1000),
        "the aliases");
  check(milliseconds::zero().count() == 0 && seconds::max() > seconds(0) &&
            seconds::min() < seconds(0),
        "zero, min, max");
}

// The using-directive stays inside the function. This function and the next two each open a
// different namespace, so each one tests its own route to the suffixes.
void literals() {
  using namespace zarvo::orvel::literals;
  check(2s + 250ms == orvel::milliseconds(2250), "2s + 250ms");
  check(1h == orvel::minutes(60) && 1min == orvel::seconds(60),
        "h and min literals");
  check(1us == orvel::nanoseconds(1000) && 1000ns == orvel::microseconds(1),
        "us and ns literals");
  // 0.5 is exact in binary and 0.5 * 60 = 30, so comparing with == is sound even though the count
  // is floating.
  check(0.5min == orvel::seconds(30), "a floating literal");
  static_assert(std::is_same_v<decltype(5s), orvel::seconds>);
}

void literals_through_the_inner_namespace() {
  using namespace zarvo::orvel::literals::chrono_literals;
  check(3ms == orvel::microseconds(3000), "literals::chrono_literals");
}

// Names only the outer namespace, so the suffix must be visible through it without opening
// literals; milliseconds is found the same way.
void literals_through_orvel() {
  using namespace zarvo::orvel;
  check(1s == milliseconds(1000), "literals through zarvo::orvel");
}

void time_points() {
  using orvel::milliseconds;
  using orvel::seconds;
  using tp = orvel::time_point<orvel::steady_clock, milliseconds>;
  // Built from a fixed count and not read from the clock, so every result below is exact.
  tp const t(milliseconds(2500));
  check(t + milliseconds(500) == tp(seconds(3)) &&
            milliseconds(500) + t == tp(seconds(3)),
        "t + d, d + t");
  check(t - milliseconds(500) == tp(seconds(2)), "t - d");
  // Subtracting two points leaves a duration, 2500 - 1000 = 1500 ms, and not another point.
  check(t - tp(seconds(1)) == milliseconds(1500), "t - t");
  check(orvel::time_point_cast<seconds>(t).time_since_epoch() == seconds(2),
        "time_point_cast");
  // 2.5 s is a tie, so round goes to the even 2 while ceil gives 3.
  check(orvel::floor<seconds>(t).time_since_epoch() == seconds(2) &&
            orvel::ceil<seconds>(t).time_since_epoch() == seconds(3) &&
            orvel::round<seconds>(t).time_since_epoch() == seconds(2),
        "floor, ceil and round of a time point");
  check(t < tp(seconds(3)) && tp(seconds(3)) > t && t != tp() &&
            (t <=> tp(seconds(3))) < 0,
        "comparisons of time points, <=> included");
  check(tp().time_since_epoch() == milliseconds::zero(), "the epoch");
}

void process_times() {
  using times = orvel::process_times<long long>;
  times const a(3, 2, 1);
  check(a + times(1, 1, 1) == times(4, 3, 2) && a - a == times(),
        "process_times + and -");
  check(a * 2 == times(6, 4, 2) && a / 1 == a, "process_times * and /");
  // The first part that differs decides: 1 against 0 wins although both later parts are smaller.
  // In the second comparison the first two parts are equal and 3 < 4 decides.
  check(times(1, 0, 0) > times(0, 9, 9) &&
            (times(1, 2, 3) <=> times(1, 2, 4)) < 0,
        "process_times order, <=> included");
  // Here each part is a duration and prints its own unit. The triple of a process_cpu_clock
  // duration holds bare counts and has one unit after the closing brace.
  orvel::cpu_times const c(orvel::nanoseconds(1), orvel::nanoseconds(2),
                           orvel::nanoseconds(3));
  check(printed(c) == "{1ns;2ns;3ns}", "operator<< of cpu_times");
}

enum class my_errc { broken = 1 };

// Overriding message(int) would hide the base's overload that writes into a buffer. The
// using-declaration keeps it visible, and errors() calls it on an object of this class.
class my_category : public sys::error_category {
 public:
  using sys::error_category::message;
  my_category() : sys::error_category(0x5EEDu) {}
  char const* name() const noexcept override { return "mine"; }
  std::string message(int ev) const override {
    return ev == 1 ? "broken" : "fine";
  }
};

// At namespace scope because codes made from it refer back to this object through category(), so
// it has to outlive them.
my_category const mine;

}  // namespace

// An enumeration of one's own, made a code as with the headers.
template <>
struct zarvo::system::is_error_code_enum<my_errc> : std::true_type {};

namespace {

// Must stay in the same namespace as my_errc: argument-dependent lookup finds it there when an
// error_code is built from the enumeration.
sys::error_code make_error_code(my_errc e) {
  return sys::error_code(static_cast<int>(e), mine);
}

void errors() {
  sys::error_code const ec(EINVAL, sys::system_category());
  check(ec.failed() && ec.value() == EINVAL, "error_code value and failed");
  check(ec == sys::errc::invalid_argument &&
            ec != sys::errc::no_such_file_or_directory,
        "a system code compares with errc through its condition");
  check(ec.default_error_condition() ==
            sys::error_condition(EINVAL, sys::generic_category()),
        "default_error_condition");
  check(std::strcmp(sys::generic_category().name(), "generic") == 0 &&
            std::strcmp(sys::system_category().name(), "system") == 0,
        "category names");
  // The code made from an errc belongs to the generic category, not the system one, because errc
  // names portable values.
  check(sys::make_error_code(sys::errc::timed_out).category() ==
            sys::generic_category(),
        "make_error_code(errc)");
  check(sys::make_error_condition(sys::errc::timed_out) ==
            sys::error_condition(ETIMEDOUT, sys::generic_category()),
        "make_error_condition(errc)");
  static_assert(sys::is_error_condition_enum_v<sys::errc>);
  static_assert(!sys::is_error_code_enum_v<sys::errc>);
  static_assert(sys::is_error_code_enum<my_errc>::value);
  // Two things make this implicit conversion work: the is_error_code_enum specialisation, which
  // admits the type, and make_error_code, which supplies the value and the category.
  sys::error_code const own = my_errc::broken;
  check(own.message() == "broken" && own.category() == mine,
        "an enumeration of one's own, through argument-dependent lookup");
  // Room for three characters and the terminator, so "broken" is cut to "bro".
  char buffer[4];
  check(std::strcmp(mine.message(1, buffer, sizeof buffer), "bro") == 0,
        "the bounded message of a category of one's own");
  check(ec.message() == std::strerror(EINVAL), "the message");
  check(printed(ec) == "system:" + std::to_string(EINVAL) &&
            printed(ec.default_error_condition()) ==
                "generic:" + std::to_string(EINVAL),
        "operator<< of error_code and error_condition");
  // std::hash's specialisation, reachable through the module.
  std::unordered_map<sys::error_code, int> seen;
  seen[ec] = 1;
  // Same value as ec but another category, so it must be a separate key. If hashing and equality
  // looked at the value alone, this would overwrite the 1 stored above.
  seen[sys::error_code(EINVAL, sys::generic_category())] = 2;
  check(seen.size() == 2 && seen[ec] == 1, "error_code keys a hash map");

  sys::system_error const e(ec, "reading");
  check(e.code() == ec && std::string(e.what()) ==
                              std::string("reading: ") + std::strerror(EINVAL),
        "system_error: code and what()");
  check(
      &zarvo::throws() == &zarvo::throws() && orvel::is_throws(zarvo::throws()),
      "throws() is one sentinel");
}

void exception_wrapper() {
  bool caught_clone = false;
  try {
    zarvo::throw_exception(std::runtime_error("no timebase"));
  } catch (zarvo::exception_detail::clone_base const& x) {
    caught_clone = true;
    // clone() hands over a new object that the caller must delete. It is held outside the inner
    // try, so it stays alive while the exception from rethrow() is handled.
    std::unique_ptr<zarvo::exception_detail::clone_base> kept(x.clone());
    // A cast from one base of the thrown object to another, resolved by its run-time type. It
    // gives null if that base is absent, hence the null test before the members are read.
    zarvo::exception const* info = dynamic_cast<zarvo::exception const*>(&x);
    check(info != nullptr && info->aux_int == -1 && info->info.get() == nullptr,
          "the error-info base of a thrown exception");
    try {
      // Called through clone_base, yet the handler below catches std::runtime_error, so the copy
      // must have kept its full type.
      kept->rethrow();
    } catch (std::runtime_error const& r) {
      check(std::strcmp(r.what(), "no timebase") == 0,
            "a clone rethrows the original type");
    }
  }
  // Stays false if throw_exception returns normally. An exception of some other type would not
  // match the handler above and would leave this function.
  check(caught_clone, "throw_exception throws a clone_base");
  try {
    zarvo::throw_exception(std::logic_error("x"));
  } catch (zarvo::wrapexcept<std::logic_error> const&) {
    // Arriving in this handler is the check itself, since the type has already been matched, so it
    // is counted by hand.
    ++checks;
  }
}

void stopwatches() {
  orvel::cpu_stopwatch cpu;
  orvel::thread_stopwatch thread;
  orvel::cpu_times const c = cpu.elapsed();
  // restart() returns the time measured up to this call, so it yields a reading just as elapsed()
  // does.
  orvel::thread_times const t = thread.restart();
  sys::error_code ec;
  (void)cpu.elapsed(ec);
  check(!ec.failed(), "cpu_stopwatch::elapsed(ec)");
  check(c.real >= orvel::nanoseconds(0) && t.cpu >= orvel::nanoseconds(0),
        "stopwatch readings are not negative");
  // The figures differ from run to run, so only the fixed words after them are looked for.
  check(cpu.report().find("s real") != std::string::npos &&
            thread.report(6).find("s thread") != std::string::npos,
        "reports");
  // Fixed times make the text predictable: 1 s of thread time in 2 s of real time is a share of
  // 0.5, or 50.0%.
  orvel::thread_times const fixed{orvel::nanoseconds(2000000000),
                                  orvel::nanoseconds(1000000000)};
  check(orvel::thread_stopwatch::format(fixed) ==
            "2.000s real, 1.000s thread, 50.0% CPU",
        "thread_stopwatch::format");
  char line[16];
  // Returns the length of the whole text, as snprintf does, not what was stored. With no decimals,
  // "2s real, 1s thread, 50.0% CPU" has 29 characters, and the 16-byte buffer keeps the first 15
  // and a terminator.
  int const n = orvel::thread_stopwatch::format(fixed, line, sizeof line, 0);
  check(n == 29 && std::strcmp(line, "2s real, 1s thr") == 0,
        "thread_stopwatch::format into a buffer");
  check(orvel::thread_stopwatch::cpu_share(fixed) == 0.5, "cpu_share");
  check(printed(fixed) == "{2000000000ns;1000000000ns}",
        "operator<< of thread_times");
}

void printing() {
  check(printed(orvel::milliseconds(1500)) == "1500ms", "<< milliseconds");
  // The stream's default notation drops trailing zeros, giving 1.5, whereas the precision of 2 in
  // the format string below gives 1.50.
  check(printed(orvel::duration<double>(1.5)) == "1.5s", "<< double seconds");
  // No unit name fits a period of 1/30 s, so the ratio itself is printed in brackets after the
  // count of 2.
  check(
      printed(orvel::duration<long long, zarvo::ratio<1, 30>>(2)) == "2[1/30]s",
      "<< an odd period");
  // The count is different at each run, so only the ending can be compared.
  check(ends_with(printed(orvel::steady_clock::now()), "ns since epoch"),
        "<< a time point");
#if defined(__cpp_lib_format)
  // "3s" in a width of 12 leaves ten fill characters, five on each side. "1.50s" in a width of 8
  // gets three spaces in front.
  check(
      std::format("{}", orvel::milliseconds(1500)) == "1500ms" &&
          std::format("{:*^12}", orvel::seconds(3)) == "*****3s*****" &&
          std::format("{:>8.2}", orvel::duration<double>(1.5)) == "   1.50s" &&
          std::format("{}", sys::error_code(EINVAL, sys::system_category())) ==
              "system:" + std::to_string(EINVAL),
      "std::format");
#else
  // Only a notice: a library without std::format neither adds to checks nor fails the run.
  std::printf("std::format: not in this standard library\n");
#endif
#if defined(ZARVO_ORVEL_TOUR_WITH_FMT)
  // All the fmt cases count as one check here; fmt_failures() prints the details of each mismatch
  // itself.
  check(fmt_failures() == 0, "fmt::format");
#else
  std::printf("fmt: not found by this build\n");
#endif
}

void chrono() {
  check(orvel::to_chrono(orvel::seconds(2)) == std::chrono::seconds(2) &&
            orvel::from_chrono(std::chrono::milliseconds(5)) ==
                orvel::milliseconds(5),
        "to_chrono and from_chrono of durations");
  // A whole number of seconds, so the trip to std::chrono and back can be compared for equality.
  orvel::system_clock::time_point const w = orvel::system_clock::from_time_t(7);
  check(orvel::from_chrono(orvel::to_chrono(w)) == w,
        "to_chrono and from_chrono of wall-clock time points");
  using cpu = orvel::chrono_clock<orvel::thread_clock>;
  cpu::time_point const t0 = cpu::now();
  // Covers both uses of the adapter: its own now() must not go backwards, and the clock's epoch
  // must come back unchanged from the conversion to its time point and back.
  check(cpu::now() >= t0 && cpu::from_chrono(cpu::to_chrono(
                                orvel::thread_clock::time_point())) ==
                                orvel::thread_clock::time_point(),
        "chrono_clock");
}

void with_the_headers_elsewhere() {
  // The argument is read before the call begins and since() reads the clock again inside it, so on
  // a steady clock the difference cannot be negative.
  check(mixed::since(orvel::steady_clock::now()) >= orvel::nanoseconds(0),
        "a time point handed to the translation unit of the headers");
  check(mixed::printed(sys::error_code(EINVAL, sys::system_category())) ==
            printed(sys::error_code(EINVAL, sys::system_category())),
        "the same text from either translation unit");
  // Compares addresses, not names or values: a second copy of either object in the program would
  // fail here.
  check(mixed::system_category() == &sys::system_category() &&
            mixed::throws() == &zarvo::throws(),
        "one system category and one throws() sentinel in the program");
  sys::error_code ec(EINVAL, sys::generic_category());
  mixed::read_or_throw(ec);
  // With the sentinel there is no code to inspect afterwards. Returning normally is the success;
  // an exception would leave main() and end the program.
  mixed::read_or_throw(zarvo::throws());
  check(!ec.failed(), "a code of this unit cleared by the other");
}

}  // namespace

// The functions share nothing but the two counters, so their order affects only the order of the
// output.
int main() {
  clocks();
  durations_and_ratios();
  literals();
  literals_through_the_inner_namespace();
  literals_through_orvel();
  time_points();
  process_times();
  errors();
  exception_wrapper();
  stopwatches();
  printing();
  chrono();
  with_the_headers_elsewhere();
  // Printed on success too, so output without this line means the run ended early, for instance
  // through an uncaught exception.
  std::printf("%d checks, %d failed\n", checks, failures);
  return failures == 0 ? 0 : 1;
}
