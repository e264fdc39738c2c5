// Reads every clock once through each entry point and shows both ways a
// failure can come back: stored in an error_code, or thrown.
#include <zarvo/orvel.hpp>
#include <zarvo/throw_exception.hpp>

#include <cstdio>
#include <ctime>

namespace orvel = zarvo::orvel;
using zarvo::system::error_code;

namespace {

template <class TimePoint>
long long ns(TimePoint t) {
  return t.time_since_epoch().count();
}

void show(char const* name, long long count, error_code const& ec) {
  std::printf("%-26s %22lld ns   error_code: %s:%d%s\n", name, count,
              ec.category().name(), ec.value(), ec.failed() ? " (failed)" : "");
}

// Bursts of arithmetic that the compiler cannot drop, so the CPU clocks have
// something to count.
volatile double sink;
void burn() {
  double x = 1.0;
  for (int i = 0; i < 20000000; ++i) x = x * 1.0000001 + 1e-9;
  sink = x;
}

}  // namespace

int main() {
  orvel::process_real_cpu_clock::time_point const real_start =
      orvel::process_real_cpu_clock::now();
  burn();

  // The error_code form: a failure would land in ec, with the zero reading.
  // Seeded with a failure to show that a successful reading clears it.
  error_code ec(5, zarvo::system::system_category());
  show("system_clock", ns(orvel::system_clock::now(ec)), ec);
  ec.assign(5, zarvo::system::system_category());
  show("steady_clock", ns(orvel::steady_clock::now(ec)), ec);
  show("thread_clock", ns(orvel::thread_clock::now(ec)), ec);
  orvel::process_real_cpu_clock::time_point const real_now =
      orvel::process_real_cpu_clock::now(ec);
  show("process_real_cpu_clock", ns(real_now), ec);
  // times() counts real time from a point of its own choosing, so the raw
  // reading can look like months on a machine up for minutes; only the
  // difference of two readings means anything.
  std::printf(
      "  (counts from an arbitrary point)   elapsed since main began: %lld "
      "ns\n",
      static_cast<long long>((real_now - real_start).count()));
  show("process_user_cpu_clock", ns(orvel::process_user_cpu_clock::now(ec)),
       ec);
  show("process_system_cpu_clock", ns(orvel::process_system_cpu_clock::now(ec)),
       ec);
  orvel::process_cpu_clock::times const p =
      orvel::process_cpu_clock::now(ec).time_since_epoch().count();
  std::printf("%-26s real %lld ns, user %lld ns, system %lld ns\n",
              "process_cpu_clock", p.real, p.user, p.system);

  std::time_t const now =
      orvel::system_clock::to_time_t(orvel::system_clock::now());
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&now));
  std::printf("to_time_t(system_clock::now())  %lld  (%s)\n",
              static_cast<long long>(now), text);
  std::printf("from_time_t(0)                  %lld ns\n",
              ns(orvel::system_clock::from_time_t(0)));

  // The throws() form: a failure arrives as a system_error instead.
  try {
    orvel::steady_clock::time_point const t =
        orvel::steady_clock::now(zarvo::throws());
    std::printf("steady_clock::now(throws())     %lld ns, nothing thrown\n",
                ns(t));
  } catch (zarvo::system::system_error const& e) {
    std::printf("steady_clock::now(throws()) threw: %s\n", e.what());
  }

  // What such an exception looks like: the clock's text, then the message.
  try {
    zarvo::throw_exception(zarvo::system::system_error(
        22, zarvo::system::system_category(), "orvel::thread_clock"));
  } catch (zarvo::system::system_error const& e) {
    std::printf("a thread clock failure reads:   \"%s\" (value %d)\n", e.what(),
                e.code().value());
  }
  return 0;
}
