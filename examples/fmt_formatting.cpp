// Time values, stopwatch readings and error codes through fmt: the text of
// operator<<, fmt's fill, alignment, width and precision, a format error
// for options that do not fit, and a line written into a buffer of one's
// own without allocating.
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/fmt.hpp>

#include <fmt/format.h>

#include <cstdio>
#include <thread>

namespace orvel = zarvo::orvel;

namespace {

// Arithmetic the compiler cannot drop, each thread into a sink of its own.
volatile double sinks[2];
void burn(int thread) {
  double x = 1.0;
  for (int i = 0; i < 30000000; ++i) x = x * 1.0000001 + 1e-9;
  sinks[thread] = x;
}

}  // namespace

int main() {
  // Every duration carries its unit; a floating count takes a precision.
  fmt::print("{} {} {} {:.3}\n", orvel::milliseconds(1500), orvel::minutes(2),
             orvel::duration<long long, zarvo::ratio<1, 30>>(2),
             orvel::duration<double>(1.0 / 3));

  // What the stopwatches read, in a table: the width pads the whole value.
  orvel::cpu_stopwatch sw;
  orvel::thread_stopwatch tw;  // read below by this thread, which started it
  std::thread other(burn, 1);
  burn(0);
  other.join();
  orvel::thread_times const mine = tw.elapsed();
  orvel::cpu_times const all = sw.elapsed();
  fmt::print("{:<8}|{:>40}|\n", "thread", mine);
  fmt::print("{:<8}|{:>40}|\n", "process", all);
  fmt::print("{:<8}|{:*^40}|\n", "real",
             orvel::duration_cast<orvel::milliseconds>(mine.real));

  // A reading with its error code.
  zarvo::system::error_code ec;
  orvel::thread_clock::time_point const now = orvel::thread_clock::now(ec);
  fmt::print("thread clock: {} ({})\n", now, ec);

  // Into a buffer of one's own: nothing is allocated.
  char line[48];
  auto const r =
      fmt::format_to_n(line, sizeof line - 1, "{:>16} of CPU", mine.cpu);
  *r.out = '\0';
  std::puts(line);

  // A precision for an integer count is refused, as fmt refuses its own.
  try {
    fmt::print(fmt::runtime("{:.2}\n"), orvel::seconds(1));
    return 1;
  } catch (fmt::format_error const& e) {
    fmt::print("refused: {}\n", e.what());
  }
  return 0;
}
