// A program with a times() of its own (a test's stand-in, say) that links
// the library, in a static build its archive, whose objects then sit beside
// the program's own: the program's times() stays the one the program calls,
// and the library's process clocks read the kernel's times past it, as the
// kernel's own answer around each reading brackets them.
#include <zarvo/orvel/process_cpu_clocks.hpp>

#include "platform/c_library.hpp"

#include <gtest/gtest.h>

#include <atomic>

#include <sys/syscall.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

namespace {

std::atomic<int> own_calls{0};
constexpr clock_t own_real = 42;

}  // namespace

// The program's own: no CPU time at all and 42 ticks of real time, which
// no kernel answers this late.
extern "C" clock_t times(struct tms* buffer) ZARVO_C_LIBRARY_NOEXCEPT {
  ++own_calls;
  if (buffer != nullptr) *buffer = tms{};
  return own_real;
}

namespace {

using zarvo::orvel::process_cpu_clock;

// The kernel's answer, past every times() of the program's or the C
// library's.
struct kernel_times {
  long long real;
  long long user;
  long long system;
};

kernel_times kernel_ticks() {
  tms record = {};
  long const real = syscall(SYS_times, &record);
  return {real, static_cast<long long>(record.tms_utime + record.tms_cutime),
          static_cast<long long>(record.tms_stime + record.tms_cstime)};
}

long long process_cpu_ns() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

TEST(ProgramsOwnTimes, IsTheOneTheProgramCalls) {
  int const before = own_calls;
  tms record;
  record.tms_utime = -1;
  EXPECT_EQ(times(&record), own_real);
  EXPECT_EQ(record.tms_utime, 0);
  EXPECT_EQ(own_calls, before + 1);
}

TEST(ProgramsOwnTimes, ProcessClocksReadTheKernelsTimesPastIt) {
  // CPU time the clock's ticks cannot hide, so that a reading of the
  // program's times() (none at all) could not pass for one of the kernel's.
  volatile double x = 1.0;
  while (process_cpu_ns() < 200000000) x = x * 1.0000001 + 1e-9;
  long long const tick = 1000000000LL / sysconf(_SC_CLK_TCK);
  int const calls_before = own_calls;

  kernel_times const before = kernel_ticks();
  zarvo::system::error_code ec;
  process_cpu_clock::times const t =
      process_cpu_clock::now(ec).time_since_epoch().count();
  kernel_times const after = kernel_ticks();

  EXPECT_FALSE(ec.failed()) << ec.message();
  EXPECT_EQ(own_calls, calls_before);
  EXPECT_GE(t.real, before.real * tick);
  EXPECT_LE(t.real, after.real * tick);
  EXPECT_GE(t.user, before.user * tick);
  EXPECT_LE(t.user, after.user * tick);
  EXPECT_GE(t.system, before.system * tick);
  EXPECT_LE(t.system, after.system * tick);
  EXPECT_GE(t.user + t.system, 200000000 - 2 * tick);
}
