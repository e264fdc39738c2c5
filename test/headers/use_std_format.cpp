// A consumer of <zarvo/orvel/format.hpp> that formats every value it takes
// with every option, with values the compiler cannot see through, so that
// the formatters' templates are instantiated under the strict warnings at
// every optimisation level. Where the standard library has no std::format
// the header declares nothing, and so does this program. Compiled, not
// run: check_headers.sh builds it.
#include <zarvo/orvel/format.hpp>
#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/stopwatch.hpp>
#include <zarvo/orvel/system_clocks.hpp>
#include <zarvo/system/error_code.hpp>

#include <cstdio>
#include <cstdlib>

#ifdef ZARVO_ORVEL_STD_FORMAT
#include <format>
#include <string>

namespace orvel = zarvo::orvel;

namespace {

template <class T>
long long use_format(T const& value, int width, int precision) {
  std::string const plain = std::format("{}", value);
  std::string const padded =
      std::format("{:>{}} {:*^{}} {:é<12}", value, width, value, width, value);
  char small[8];
  auto const cut = std::format_to_n(small, sizeof small, "{:>20}", value);
  long long n = static_cast<long long>(plain.size() + padded.size()) +
                static_cast<long long>(cut.size);
  if constexpr (orvel::detail::takes_precision<T>::value) {
    n += static_cast<long long>(std::format("{:.{}} {:>{}.{}}", value,
                                            precision, value, width, precision)
                                    .size());
  } else {
    (void)precision;
  }
  try {
    n += static_cast<long long>(
        std::vformat("{:.3}", std::make_format_args(value)).size());
  } catch (std::format_error const& e) {
    n += static_cast<long long>(std::string(e.what()).size());
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  long long const v = argc > 1 ? std::atoll(argv[1]) : argc;
  int const width = argc + 8;
  int const precision = argc;
  zarvo::system::error_code ec;
  long long total = 0;
  total += use_format(orvel::nanoseconds(v), width, precision);
  total += use_format(
      orvel::duration<double, zarvo::milli>(static_cast<double>(v) / 3), width,
      precision);
  total += use_format(orvel::duration<int, zarvo::ratio<1, 30>>(argc), width,
                      precision);
  total += use_format(orvel::steady_clock::now(), width, precision);
  total += use_format(orvel::system_clock::now(ec), width, precision);
  total += use_format(
      orvel::process_cpu_clock::now() - orvel::process_cpu_clock::now(), width,
      precision);
  total +=
      use_format(orvel::process_times<double>(0.5, 1.5, 2.5), width, precision);
  total += use_format(
      orvel::thread_times{orvel::nanoseconds(v), orvel::nanoseconds(argc)},
      width, precision);
  total += use_format(ec, width, precision);
  total += use_format(ec.default_error_condition(), width, precision);
  std::printf("%lld\n", total);
  return 0;
}
#else
int main() { return 0; }
#endif
