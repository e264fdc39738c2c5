// The steady clock's tick-to-nanosecond conversion over any timebase the
// platform could report, through all three ways to read it, and its failure
// paths for any status of either timebase query.
//
// The reading is the tick count itself (as signed 64-bit) when numer equals
// denom, and otherwise ticks converted to double, times numer / denom in
// double, truncated toward zero. The library does not range-check the
// product: a tick count whose product reaches 2^63 is halved until it does
// not, which keeps the input useful instead of throwing it away. No platform
// reports a denominator of 0; one is read as 1.
//
// Input: numer, denom (4 bytes each), ticks (8 bytes), which query fails
// (1 byte: 1 the first, 2 the second, else neither) and its status (4 bytes).
#include "fuzz_target.hpp"

#include <zarvo/orvel/system_clocks.hpp>
#include <zarvo/system/system_error.hpp>

#include "fake/fake_platform.hpp"
#include "support/clocks.hpp"

#include <cerrno>
#include <cstdint>
#include <string>

namespace {

using zarvo::orvel::steady_clock;
using zarvo::system::error_code;
using zarvo::system::system_category;
using zarvo::system::system_error;

// The library's failures are in its own copy of the system category, which
// equals this executable's by id though it is another object; so categories
// are compared with ==, never by address.
constexpr double two_to_63 = 9223372036854775808.0;

struct script {
  std::uint32_t numer;
  std::uint32_t denom;
  std::uint64_t ticks;
  int first_status;
  int second_status;

  // Each reading starts from a fresh fake, so no status is left over for it.
  void apply() const {
    zarvo_test::fake::reset();
    zarvo_test::fake::set_timebase(numer, denom);
    zarvo_test::fake::set_ticks(ticks);
    zarvo_test::fake::set_timebase_statuses({first_status, second_status});
  }
};

long long expected_reading(script const& s) {
  if (s.numer == s.denom) return static_cast<long long>(s.ticks);
  return static_cast<long long>(
      static_cast<double>(s.ticks) *
      (static_cast<double>(s.numer) / static_cast<double>(s.denom)));
}

// The status the reading must report, or 0. The second query is made only
// by the full conversion, after the first succeeded.
int expected_failure(script const& s) {
  if (s.first_status != 0) return s.first_status;
  if (s.numer != s.denom) return s.second_status;
  return 0;
}

}  // namespace

int run_one(std::uint8_t const* data, std::size_t size) {
  zarvo_test::fake::scoped_reset const fake_guard;
  fuzz::input in(data, size);
  script s{};
  s.numer = in.take<std::uint32_t>();
  s.denom = in.take<std::uint32_t>();
  s.ticks = in.take<std::uint64_t>();
  std::uint8_t const failing_query = in.take<std::uint8_t>();
  int const status = in.take<std::int32_t>();
  if (failing_query == 1) s.first_status = status;
  if (failing_query == 2) s.second_status = status;

  if (s.denom == 0) s.denom = 1;
  if (s.numer != s.denom) {
    double const factor =
        static_cast<double>(s.numer) / static_cast<double>(s.denom);
    // At most 2^64 * 2^32: always finite, so only the bound matters.
    while (!(static_cast<double>(s.ticks) * factor < two_to_63)) {
      s.ticks >>= 1;
    }
  }

  long long const expected = expected_reading(s);
  int const failure = expected_failure(s);

  if (failure == 0) {
    // now() has no way to report a failure, so it is read only on success.
    s.apply();
    long long const plain = steady_clock::now().time_since_epoch().count();
    FUZZ_CHECK(plain == expected)
        << "now() at " << s.numer << "/" << s.denom << ", ticks " << s.ticks
        << ": " << plain << ", expected " << expected;
    FUZZ_CHECK(zarvo_test::fake::calls().mach_absolute_time == 1)
        << "now() read the ticks "
        << zarvo_test::fake::calls().mach_absolute_time << " times";
  }

  // now(ec) from a code that already holds a failure.
  s.apply();
  error_code ec(EIO, system_category());
  long long const with_ec = steady_clock::now(ec).time_since_epoch().count();
  if (failure == 0) {
    FUZZ_CHECK(with_ec == expected && ec == error_code() && !ec.failed())
        << "now(ec) at " << s.numer << "/" << s.denom << ", ticks " << s.ticks
        << ": " << with_ec << ", expected " << expected << "; ec "
        << ec.value();
  } else {
    FUZZ_CHECK(with_ec == 0 && ec.value() == failure &&
               ec.category() == system_category() && ec.failed())
        << "now(ec) at " << s.numer << "/" << s.denom << " with status "
        << failure << ": " << with_ec << ", ec " << ec.value();
  }

  s.apply();
  try {
    long long const thrown =
        steady_clock::now(zarvo::throws()).time_since_epoch().count();
    FUZZ_CHECK(failure == 0 && thrown == expected)
        << "now(throws()) at " << s.numer << "/" << s.denom << ", ticks "
        << s.ticks << ": " << thrown << ", expected "
        << (failure == 0 ? std::to_string(expected)
                         : "a throw with status " + std::to_string(failure));
  } catch (system_error const& e) {
    std::string const what = zarvo_test::what_prefix<steady_clock>() +
                             system_category().message(failure);
    FUZZ_CHECK(failure != 0 && e.code().value() == failure &&
               e.code().category() == system_category() && e.what() == what)
        << "now(throws()) at " << s.numer << "/" << s.denom << " threw "
        << e.code().value() << " \"" << e.what() << "\"; expected status "
        << failure;
  }
  return 0;
}
