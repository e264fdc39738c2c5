// The wall clock at an instant far from today, which libfaketime fakes for
// the wall clock only (run under its preload, from the test definitions).
//
//   orvel_wall_clock_faketime <the faked instant, in ns since the epoch>
//
// The faked clock starts at that instant and then advances, so a reading is
// checked against gettimeofday read around it and within a generous window
// after the instant. Every expectation is computed here from the C library's
// own seconds and microseconds, in 64-bit arithmetic, so a 32-bit wrap or a
// floor where the clock must truncate shows up as a difference.
#include <zarvo/orvel/system_clocks.hpp>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <sys/time.h>
#include <time.h>

namespace orvel = zarvo::orvel;

static_assert(sizeof(std::time_t) == 8, "time_t holds the instants checked");

namespace {

int failures = 0;

void check(bool ok, char const* what, long long got, long long expected) {
  if (!ok) {
    std::fprintf(stderr, "FAILED: %s: got %lld, expected %lld\n", what, got,
                 expected);
    ++failures;
  }
}

long long faked_now_ns() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return (static_cast<long long>(tv.tv_sec) * 1000000LL + tv.tv_usec) * 1000LL;
}

long long kernel_ns(clockid_t id) {
  timespec ts;
  clock_gettime(id, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Whole seconds of ns, toward zero, by the magnitude alone, so that it does
// not lean on the signed division it checks.
long long seconds_toward_zero(long long ns) {
  unsigned long long const magnitude =
      ns < 0 ? 0ULL - static_cast<unsigned long long>(ns)
             : static_cast<unsigned long long>(ns);
  long long const whole = static_cast<long long>(magnitude / 1000000000ULL);
  return ns < 0 ? -whole : whole;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::getenv("FAKETIME") == nullptr) {
    std::fprintf(stderr,
                 "usage: FAKETIME=... LD_PRELOAD=libfaketime.so.1 %s "
                 "<faked instant in ns>\n",
                 argv[0]);
    return 2;
  }
  long long const instant = std::strtoll(argv[1], nullptr, 10);
  // Faked time advances from the instant at the rate of real time; a
  // slow machine may take seconds to get here, not half a minute.
  long long const window = 30LL * 1000000000LL;

  long long const mono_before = kernel_ns(CLOCK_MONOTONIC);
  long long const before = faked_now_ns();
  long long const reading =
      orvel::system_clock::now().time_since_epoch().count();
  zarvo::system::error_code ec(5, zarvo::system::system_category());
  long long const reading_ec =
      orvel::system_clock::now(ec).time_since_epoch().count();
  long long const after = faked_now_ns();
  long long const steady =
      orvel::steady_clock::now().time_since_epoch().count();
  long long const mono_after = kernel_ns(CLOCK_MONOTONIC);

  check(before >= instant - 1000000000LL && after <= instant + window,
        "gettimeofday is faked near the instant", before, instant);
  check(before <= reading && reading <= reading_ec && reading_ec <= after,
        "the readings lie between gettimeofday's around them", reading, before);
  check(reading % 1000 == 0, "whole microseconds", reading % 1000, 0);
  check(!ec.failed(), "now(ec) clears ec", ec.value(), 0);
  check(mono_before <= steady && steady <= mono_after,
        "the steady clock still reads the unfaked monotonic clock", steady,
        mono_before);

  std::time_t const secs = orvel::system_clock::to_time_t(
      orvel::system_clock::time_point(orvel::nanoseconds(reading)));
  check(static_cast<long long>(secs) == seconds_toward_zero(reading),
        "to_time_t of the reading, toward zero", static_cast<long long>(secs),
        seconds_toward_zero(reading));

  long long const instant_secs = seconds_toward_zero(instant);
  std::time_t const instant_time = static_cast<std::time_t>(instant_secs);
  long long const from =
      orvel::system_clock::from_time_t(instant_time).time_since_epoch().count();
  check(from == instant_secs * 1000000000LL, "from_time_t of the instant", from,
        instant_secs * 1000000000LL);
  check(static_cast<long long>(orvel::system_clock::to_time_t(
            orvel::system_clock::from_time_t(instant_time))) == instant_secs,
        "to_time_t(from_time_t(s)) is s", instant_secs, instant_secs);

  if (failures != 0) return 1;
  std::printf("reading %lld ns, to_time_t %lld\n", reading,
              static_cast<long long>(secs));
  return 0;
}
