// A consumer that uses every inline function of the public headers, with
// values the compiler cannot see through (argc, argv), so that an
// optimising build of it runs every flow-based warning a consumer's strict
// settings enable. It is compiled, not run: check_headers.sh builds it at
// every optimisation level with warnings as errors.
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/chrono.hpp>
#include <zarvo/orvel/io.hpp>
#include <zarvo/orvel/stopwatch.hpp>
#include <zarvo/ratio.hpp>
#include <zarvo/system/error_code.hpp>
#include <zarvo/system/system_error.hpp>
#include <zarvo/throw_exception.hpp>
#include <zarvo/type_traits.hpp>

// The clocks come from the tests' one list of them.
#include "support/clocks.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace orvel = zarvo::orvel;

// A buffer of a usual size and a constant precision, as the example writes
// them, for a reading from outside: GCC 14 then knows the buffer and checks
// the line against it (an inlined call in the anonymous namespace hides it).
int format_into_usual_buffer(orvel::cpu_times const& t) {
  // The constant size and the constant precision of 2 are the point here: replacing either with a
  // run-time value would take away what the compiler checks the output against.
  char usual[128];
  int const n = orvel::cpu_stopwatch::format(t, usual, sizeof usual, 2);
  std::puts(usual);
  return n;
}
int format_into_usual_buffer(orvel::thread_times const& t) {
  char usual[128];
  // The same call for the other elapsed type. The two overloads let use_stopwatch pass its lap
  // without knowing which stopwatch it was instantiated for.
  int const n = orvel::thread_stopwatch::format(t, usual, sizeof usual, 2);
  std::puts(usual);
  return n;
}

namespace {

// A category of the consumer's own, through every virtual the base offers.
class app_category final : public zarvo::system::error_category {
 public:
  app_category() noexcept
      : zarvo::system::error_category(0x1234567887654321ULL) {}
  char const* name() const noexcept override { return "app"; }
  std::string message(int ev) const override {
    return "app error " + std::to_string(ev);
  }
};

// A function-local static is built on the first call and then shared, so each code or condition
// assigned with app() names the same category object.
app_category const& app() {
  static app_category const instance;
  return instance;
}

// Every result ends up in the returned sum, so an optimiser cannot drop the operators as unused.
// With int, milli and r = 1, x ends at 1 ms, y is 1 ms and z is 2 ms; the four casts give 1000003
// + 999997 + 2000000 + 1000000 ns, and ratio_of adds 2.
template <class Rep, class Period>
long long use_duration(Rep r) {
  using d = orvel::duration<Rep, Period>;
  d x(r);
  d y = d::zero() + d(r);
  x += y;
  x -= d(r);
  x *= r;
  // r comes from the command line and may be zero, so the divisor falls back to 1. The quotient
  // below needs the same guard.
  x /= (r == Rep(0) ? Rep(1) : r);
  ++x;
  x++;
  --x;
  x--;
  d const z = +x - -y;
  // One of == and != holds, so the result is true and evaluation stops early. The operators after
  // that point are still compiled, which is enough for the warnings.
  bool const cmp = (x == y) || (x != y && x < y) || x > y || x <= y || x >= y;
#ifdef ZARVO_ORVEL_THREE_WAY_COMPARISON
  bool const three_way = (x <=> y) < 0 || (orvel::nanoseconds(3) <=> x) > 0;
#else
  bool const three_way = false;
#endif
  // Mixing in nanoseconds gives the common type of both operands, not d, which is why the results
  // are cast to nanoseconds before they are summed.
  auto const sum = x + orvel::nanoseconds(3);
  auto const diff = x - orvel::nanoseconds(3);
  auto const scaled = x * r + r * x;
  auto const quotient = x / (r == Rep(0) ? Rep(1) : r);
  // Dividing a duration by a duration gives a plain number. y equals d(r), so it is zero when r
  // is, and d(1) stands in for it.
  auto const ratio_of = z / (y == d::zero() ? d(1) : y);
  return static_cast<long long>(
             orvel::duration_cast<orvel::nanoseconds>(sum).count()) +
         static_cast<long long>(
             orvel::duration_cast<orvel::nanoseconds>(diff).count()) +
         static_cast<long long>(
             orvel::duration_cast<orvel::nanoseconds>(scaled).count()) +
         static_cast<long long>(
             orvel::duration_cast<orvel::nanoseconds>(quotient).count()) +
         static_cast<long long>(ratio_of) + (cmp ? 1 : 0) +
         (three_way ? 1 : 0) +
         static_cast<long long>(d::min().count() < d::max().count());
}

// Kept apart from use_duration because % needs an integer count; main instantiates this one with
// long long and int but not with double.
template <class Rep, class Period>
long long use_integer_duration(Rep r) {
  using d = orvel::duration<Rep, Period>;
  d x(r);
  // Only this divisor depends on the input and needs the guard; the 3, 7 and 5 below are nonzero
  // constants.
  x %= (r == Rep(0) ? Rep(1) : r);
  x %= d(3);
  auto const m = d(r) % Rep(7) + d(r) % d(5);
  // The three roundings differ only when the period is finer than a millisecond: 1 us gives 0, 1
  // and 0 ms, while one unit of ratio<60> gives 60000 ms from each.
  auto const f = orvel::floor<orvel::milliseconds>(d(r));
  auto const c = orvel::ceil<orvel::milliseconds>(d(r));
  auto const n = orvel::round<orvel::milliseconds>(d(r));
  auto const a = orvel::abs(d(r));
  return static_cast<long long>(x.count() + m.count()) + f.count() + c.count() +
         n.count() + static_cast<long long>(a.count());
}

// Needs a clock whose duration holds a single count, since the code builds duration(1) and takes
// count() % 2. main selects the clocks accordingly.
template <class Clock>
long long use_clock(zarvo::system::error_code& ec) {
  typename Clock::time_point t = Clock::now();
  typename Clock::time_point u = Clock::now(ec);
  t += typename Clock::duration(1);
  t -= typename Clock::duration(1);
  bool const cmp = t == u || t != u || t < u || t > u || t <= u || t >= u;
#ifdef ZARVO_ORVEL_THREE_WAY_COMPARISON
  bool const three_way = (t <=> u) == 0;
#else
  bool const three_way = false;
#endif
#if defined(__cpp_concepts) && __cpp_concepts >= 201907L
  static_assert(orvel::is_clock_v<Clock> && orvel::is_clock<Clock>::value);
#endif
  // Despite their names, later and earlier are the same point, reached with the operands in either
  // order. So between is zero and back is one tick after t.
  auto const later = t + typename Clock::duration(2);
  auto const earlier = typename Clock::duration(2) + t;
  auto const back = later - typename Clock::duration(1);
  auto const between = later - earlier;
  auto const cast = orvel::time_point_cast<orvel::microseconds>(back);
  std::ostringstream os;
  os << t << ' ' << between;
  // Adding the extreme counts of min() and max() whole could overflow the signed sum; their
  // remainders by 2 are only -1, 0 or 1.
  return cast.time_since_epoch().count() +
         static_cast<long long>(os.str().size()) + (cmp ? 1 : 0) +
         (three_way ? 1 : 0) +
         Clock::time_point::min().time_since_epoch().count() % 2 +
         Clock::time_point::max().time_since_epoch().count() % 2;
}

long long use_process_times(long long v) {
  using pt = orvel::process_times<long long>;
  // With v = 1, a is 1;2;3, e is five times that, 5;10;15, and f is 2;5;7 after integer division.
  // c equals a + b, so d is zero in all three counts.
  pt a(v, v + 1, v + 2);
  pt b;
  b += a;
  b -= pt(1, 1, 1);
  pt const c = +a - -b;
  auto const d = a + b - c;
  auto const e = a * 2 + 3 * a;
  auto const f = e / 2;
  bool const cmp = a == b || a != b || a < b || a > b || a <= b || a >= b;
#ifdef ZARVO_ORVEL_THREE_WAY_COMPARISON
  bool const three_way = (a <=> b) < 0 || (pt(1, 2, 3) <=> a) > 0;
#else
  bool const three_way = false;
#endif
  auto const zero = orvel::duration_values<pt>::zero();
  auto const lo = orvel::duration_values<pt>::min();
  auto const hi = orvel::duration_values<pt>::max();
  orvel::process_cpu_clock::duration const dur(a);
  // dd is four times dur and dq twice it, so for v = 1 the cast below starts from 2, 4 and 6 ns.
  auto const dd = dur * 2 + 2 * dur;
  auto const dq = dd / 2;
  using micro_times =
      orvel::duration<orvel::process_times<long long>, zarvo::micro>;
  auto const cast = orvel::duration_cast<micro_times>(dq);
  std::ostringstream os;
  os << a << ' ' << dur;
  return d.real + f.user + zero.system + (lo < hi ? 1 : 0) + cast.count().real +
         (cmp ? 1 : 0) + (three_way ? 1 : 0) +
         static_cast<long long>(os.str().size());
}

long long use_literals(long long v) {
  using namespace orvel::literals;
  // The using-directive stays inside this function, so the suffixes do not reach the rest of the
  // file. The literals alone make 3723004005006 ns, to which v is added.
  orvel::nanoseconds const integer =
      1h + 2min + 3s + 4ms + 5us + 6ns + orvel::nanoseconds(v);
  // A decimal literal carries a floating count, here about 5553.5045 s in total, so it takes an
  // explicit duration_cast to join the integer sum.
  auto const floating = 1.5h + 2.5min + 3.5s + 4.5ms + 5.5us + 6.5ns;
  return integer.count() +
         orvel::duration_cast<orvel::nanoseconds>(floating).count();
}

long long use_chrono(long long v) {
  orvel::nanoseconds const n(v);
  auto const c = orvel::to_chrono(n);
  // The microsecond is added on the standard library's side, so back is v + 1000 ns.
  auto const back = orvel::from_chrono(c + std::chrono::microseconds(1));
  orvel::system_clock::time_point const t(n);
  auto const ct = orvel::to_chrono(t);
  auto const bt = orvel::from_chrono(ct);
  using steady = orvel::chrono_clock<orvel::steady_clock>;
  // These time points belong to the dressed clock's own type, so they convert through its static
  // functions, while the system_clock points above use the free ones.
  steady::time_point const s = steady::now();
  orvel::steady_clock::time_point const s2 = steady::from_chrono(s);
  steady::time_point const s3 = steady::to_chrono(s2);
  return back.count() + bt.time_since_epoch().count() +
         s3.time_since_epoch().count() + (steady::is_steady ? 1 : 0);
}

long long use_error_codes(int v) {
  zarvo::system::error_code ec;
  zarvo::system::error_code const other(v, zarvo::system::system_category());
  ec.assign(v, app());
  zarvo::system::error_condition const cond(v,
                                            zarvo::system::generic_category());
  zarvo::system::error_condition cond2;
  cond2.assign(v, app());
  cond2.clear();
  // Codes and conditions are compared with each other in both operand orders, since each order has
  // to compile. The first two terms already make the result true.
  bool const eq = ec == other || ec != other || ec < other || ec == cond ||
                  cond == ec || ec != cond || cond != ec || cond == cond2 ||
                  cond != cond2 || cond < cond2;
  // std::map orders its keys with std::less, which uses the code's operator<.
  std::map<zarvo::system::error_code, int> by_code;
  by_code[other] = v;
  char buffer[64];
  // The text is read through the returned pointer, not through buffer.
  char const* text = other.category().message(v, buffer, sizeof buffer);
  // app_category declares message(int), which hides the base's other overloads of that name, so
  // the buffer form is called through a reference to the base.
  zarvo::system::error_category const& app_base = app();
  char const* app_text = app_base.message(v, buffer, sizeof buffer);
  std::string const message = other.message() + cond.message();
  zarvo::system::error_condition const portable =
      other.default_error_condition();
  bool const equivalent = app().equivalent(v, cond) ||
                          app().equivalent(other, v) || app().failed(v) ||
                          other.category() < app() || other.category() != app();
  std::ostringstream os;
  os << ec << ' ' << cond;
  // Must follow the printing above; the return statement then reads a cleared code, which tests
  // false and adds 0.
  ec.clear();
  return (eq ? 1 : 0) + (equivalent ? 1 : 0) + (ec ? 1 : 0) +
         (other.failed() ? 1 : 0) + static_cast<long long>(message.size()) +
         static_cast<long long>(std::string(text).size()) +
         static_cast<long long>(std::string(app_text).size()) +
         portable.value() + (portable.failed() ? 1 : 0) +
         static_cast<long long>(std::strlen(portable.category().name())) +
         static_cast<long long>(os.str().size()) +
         static_cast<long long>(by_code.size()) +
         (orvel::is_throws(zarvo::throws()) ? 1 : 0);
}

long long use_exceptions(int v) {
  long long n = 0;
  try {
    zarvo::throw_exception(zarvo::system::system_error(
        v, zarvo::system::system_category(), "use"));
  } catch (zarvo::exception_detail::clone_base const& e) {
    // The thrown object is caught by its clone_base side, and the clone is a separate heap object
    // that this function owns. Rethrowing from it must still reach the system_error handler with
    // its code and text.
    zarvo::exception_detail::clone_base const* copy = e.clone();
    try {
      copy->rethrow();
    } catch (zarvo::system::system_error const& s) {
      n += static_cast<long long>(std::strlen(s.what())) + s.code().value();
      zarvo::system::system_error copied(s);
      copied = s;
      n += static_cast<long long>(std::strlen(copied.what()));
    } catch (zarvo::exception const&) {
      ++n;
    }
    // Deleted after the inner try block, so it is released whichever of the two handlers ran.
    delete copy;
  }
  return n;
}

template <class Stopwatch>
long long use_stopwatch(int precision, zarvo::system::error_code& ec) {
  Stopwatch sw;
  Stopwatch with_code(ec);
  sw.start();
  sw.start(ec);
  typename Stopwatch::elapsed_type const e = sw.elapsed();
  typename Stopwatch::elapsed_type const e2 = sw.elapsed(ec);
  typename Stopwatch::elapsed_type const lap = sw.restart();
  typename Stopwatch::elapsed_type const lap2 = with_code.restart(ec);
  // Unlike the usual buffer, this small one is paired with a precision known only at run time, so
  // the compiler sees the other kind of call.
  char line[40];
  int const n = Stopwatch::format(e, line, sizeof line, precision);
  int const m = format_into_usual_buffer(lap);
  std::string const text = Stopwatch::format(e2, precision) +
                           Stopwatch::format(lap) + sw.report(precision) +
                           sw.report();
  std::ostringstream os;
  os << e << ' ' << lap;
  // The share is multiplied by 100 before the conversion to an integer; a share of 0.37 adds 37,
  // where converting it directly would add 0.
  return n + m + static_cast<long long>(text.size()) +
         static_cast<long long>(os.str().size()) +
         static_cast<long long>(100.0 * Stopwatch::cpu_share(lap2)) +
         (e == e2 ? 1 : 0) + (lap != lap2 ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
  int const v = argc;
  // Without an argument this is argc, usually 1. std::atoll gives 0 for text that is not a number,
  // one way a zero reaches the guarded divisions.
  long long const big = argc > 1 ? std::atoll(argv[1]) : argc;
  zarvo::system::error_code ec;
  long long total = 0;
  total += use_duration<long long, zarvo::nano>(big);
  total += use_duration<int, zarvo::milli>(v);
  total += use_duration<double, zarvo::ratio<1>>(static_cast<double>(v));
  total += use_integer_duration<long long, zarvo::micro>(big);
  total += use_integer_duration<int, zarvo::ratio<60>>(v);
  // The lambda gets a tag whose type member is the clock. if constexpr discards the call for a
  // clock with another reading form, so use_clock is not instantiated for it.
  zarvo_test::for_each_clock([&](auto clock) {
    using Clock = typename decltype(clock)::type;
    if constexpr (zarvo_test::clock_traits<Clock>::form ==
                  zarvo_test::reading_form::one_count) {
      total += use_clock<Clock>(ec);
    }
  });
  total += orvel::system_clock::to_time_t(orvel::system_clock::from_time_t(v));
  // The process clock's count has named parts instead of one number, so it is read here directly,
  // once per form of now().
  total += orvel::process_cpu_clock::now().time_since_epoch().count().real;
  total += orvel::process_cpu_clock::now(ec).time_since_epoch().count().user;
  total += use_process_times(big);
  total += use_literals(big);
  total += use_chrono(big);
  total += use_error_codes(v);
  total += use_exceptions(v);
  total += use_stopwatch<orvel::cpu_stopwatch>(v, ec);
  total += use_stopwatch<orvel::thread_stopwatch>(v, ec);
  using r = zarvo::ratio_multiply<zarvo::ratio<2, 3>, zarvo::ratio<3, 4>>;
  using q = zarvo::ratio_divide<zarvo::ratio<1>, zarvo::micro>;
  using ct = zarvo::common_type<int, long long>::type;
  // 2/3 times 3/4 reduces to 1/2, and 1 divided by 1/1000000 is 1000000/1, so this adds 1 + 1 = 2.
  total += static_cast<ct>(r::num + q::den);
  // Printing the total makes the results above observable, so the optimiser has to keep the work
  // behind them.
  std::printf("%lld\n", total);
  return 0;
}
