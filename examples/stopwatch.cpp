// How much real and CPU time a piece of work took, for the whole process and
// for one thread, with and without exceptions.
#include <zarvo/orvel/stopwatch.hpp>

#include <chrono>
#include <cstdio>
#include <thread>

namespace orvel = zarvo::orvel;

namespace {

volatile double sink;
void burn() {
  double x = 1.0;
  for (int i = 0; i < 60000000; ++i) x = x * 1.0000001 + 1e-9;
  sink = x;
}

void nap() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

}  // namespace

int main() {
  // The whole process: real, user and system time from one clock reading.
  orvel::cpu_stopwatch sw;
  burn();
  std::printf("burn:       %s\n", sw.report().c_str());
  orvel::cpu_times const lap = sw.restart();  // read, and start again
  nap();
  orvel::cpu_times const rest = sw.elapsed();
  std::printf("nap:        %s\n", orvel::cpu_stopwatch::format(rest).c_str());
  std::printf(
      "shares:     %.0f%% while burning, %.0f%% while napping; user %lld ms\n",
      100 * orvel::cpu_stopwatch::cpu_share(lap),
      100 * orvel::cpu_stopwatch::cpu_share(rest),
      static_cast<long long>(
          orvel::duration_cast<orvel::milliseconds>(lap.user).count()));

  // One thread: its own CPU time, against the steady clock. Another thread
  // burning meanwhile does not count.
  orvel::thread_stopwatch tw;
  std::thread other(burn);
  nap();
  other.join();
  std::printf("this thread while another burned: %s\n", tw.report(6).c_str());

  // For code that must not throw: failures land in an error_code, and the
  // report goes into a buffer of the caller's.
  zarvo::system::error_code ec;
  orvel::cpu_stopwatch quiet(ec);
  burn();
  orvel::cpu_times const t = quiet.elapsed(ec);
  if (ec) {
    std::printf("the process clock failed: %s\n", ec.message().c_str());
    return 1;
  }
  char line[128];
  orvel::cpu_stopwatch::format(t, line, sizeof line, 2);
  std::printf("no-throw:   %s\n", line);

  // Or exceptions, with zarvo::throws().
  try {
    orvel::thread_stopwatch loud(zarvo::throws());
    burn();
    orvel::thread_times const u = loud.elapsed(zarvo::throws());
    std::printf("throwing:   %s\n",
                orvel::thread_stopwatch::format(u, 1).c_str());
  } catch (zarvo::system::system_error const& e) {
    std::printf("a clock failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
