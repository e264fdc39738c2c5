// The real library when the kernel refuses the calls behind its clocks, as
// a sandbox's seccomp filter does. Each case runs in a forked child that
// installs the filter and reports what it saw on stderr; the parent only
// checks that the child found nothing wrong.
#include <zarvo/orvel.hpp>

#include "platform/c_library.hpp"
#include "support/refusable_clocks.hpp"
#include "support/refuse_system_call.hpp"
#include "support/thread_sanitizer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

namespace orvel = zarvo::orvel;
using zarvo::system::error_code;

// Where the vDSO cannot read the clock source (some virtual machines),
// clock_gettime and gettimeofday enter the kernel, and only there can a
// filter refuse them. This machine's vDSO may serve both, so the tests take
// the system call themselves when they ask for that, with the C library's
// handling of its return: -1 and errno for a refusal with an errno, and 0
// with nothing written for one without. While a test asks for it,
// clock_gettime fails as no kernel makes it fail but an interposer or a
// broken hook can: -1, with errno left 0. The library's calls reach these
// definitions before the C library's.
namespace {
std::atomic<bool> vdso_cannot_serve{false};
std::atomic<bool> fails_without_errno{false};
}  // namespace

extern "C" int clock_gettime(clockid_t id,
                             struct timespec* ts) ZARVO_C_LIBRARY_NOEXCEPT {
  if (fails_without_errno.load(std::memory_order_relaxed)) {
    errno = 0;
    return -1;
  }
  if (vdso_cannot_serve.load(std::memory_order_relaxed)) {
    return static_cast<int>(syscall(SYS_clock_gettime, id, ts));
  }
  using fn = int (*)(clockid_t, struct timespec*);
  static fn const real =
      reinterpret_cast<fn>(dlsym(RTLD_NEXT, "clock_gettime"));
  return real(id, ts);
}

extern "C" int gettimeofday(struct timeval* tv,
                            void* tz) ZARVO_C_LIBRARY_NOEXCEPT {
  if (vdso_cannot_serve.load(std::memory_order_relaxed)) {
    return static_cast<int>(syscall(SYS_gettimeofday, tv, tz));
  }
  using fn = int (*)(struct timeval*, void*);
  static fn const real = reinterpret_cast<fn>(dlsym(RTLD_NEXT, "gettimeofday"));
  return real(tv, tz);
}

namespace {

using zarvo_test::check_refused;
using zarvo_test::refusable_clock;

// The errno a filter answers with, and the failure value the clocks must
// report for it. A refusal without an errno returns 0 and writes nothing;
// it must still read as a failure, and glibc's times() maps EPERM to 0.
struct refusal {
  unsigned err;
  int expected;
};

refusal const refusals[] = {
    {EPERM, EPERM},   {EINVAL, EINVAL}, {ENOSYS, ENOSYS},
    {EACCES, EACCES}, {0, EINVAL},
};

// A system call behind clocks, and the clocks whose readings it serves:
// whether the test takes the call itself, past the vDSO, so that a filter
// can refuse it, and whether the clocks report the refusal's errno (the
// thread clock reports every failure of the thread query as EINVAL).
struct refused_call {
  char const* what;
  long number;
  bool past_the_vdso;
  bool reports_errno;
  refusable_clock const* first;
  refusable_clock const* last;
};

// The vDSO serves no CPU clock, so the thread's always reaches the kernel.
refused_call const refused_calls[] = {
    {"times", SYS_times, false, true, std::begin(zarvo_test::process_clocks),
     std::end(zarvo_test::process_clocks)},
    {"the thread's CPU clock", SYS_clock_gettime, false, false,
     std::begin(zarvo_test::thread_clocks),
     std::end(zarvo_test::thread_clocks)},
    {"the monotonic clock", SYS_clock_gettime, true, true,
     std::begin(zarvo_test::steady_clocks),
     std::end(zarvo_test::steady_clocks)},
    {"gettimeofday", SYS_gettimeofday, true, true,
     std::begin(zarvo_test::system_clocks),
     std::end(zarvo_test::system_clocks)},
};

std::string describe(refused_call const& call, refusable_clock const& c,
                     unsigned err) {
  return std::string(c.text) + " with " + call.what + " refused, errno " +
         std::to_string(err);
}

[[noreturn]] void finish(std::string const& failures) {
  if (failures.empty()) _exit(0);
  std::fputs(failures.c_str(), stderr);
  _exit(1);
}

// In a child: the filter that refuses the call with err, or the reason why
// none could be installed.
void refuse(refused_call const& call, unsigned err) {
  vdso_cannot_serve = call.past_the_vdso;
  if (!zarvo_test::refuse_system_call(call.number, err)) {
    finish(std::string("no seccomp filter: ") + std::strerror(errno) + "\n");
  }
}

[[noreturn]] void refuse_and_check(refused_call const& call, refusal const& r,
                                   refusable_clock const& c) {
  refuse(call, r.err);
  finish(check_refused(c, call.reports_errno ? r.expected : EINVAL));
}

}  // namespace

// Every case installs a filter in a child; where none can be installed the
// case says why instead of failing for the wrong reason.
class RefusedCallsDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!zarvo_test::seccomp_filters_available()) {
      GTEST_SKIP() << "seccomp filters cannot be installed here (an emulator "
                      "such as qemu-user, or a kernel without them)";
    }
  }
};

// A refused times() is a failure of every process clock, a refused thread
// CPU clock one of the thread clock, a refused monotonic clock one of the
// steady clock and a refused gettimeofday one of the system clock.
TEST_F(RefusedCallsDeathTest, ARefusedCallIsAFailureOfTheClocksItServes) {
  for (refused_call const& call : refused_calls) {
    for (refusable_clock const* c = call.first; c != call.last; ++c) {
      for (refusal const& r : refusals) {
        SCOPED_TRACE(describe(call, *c, r.err));
        EXPECT_EXIT(refuse_and_check(call, r, *c), ::testing::ExitedWithCode(0),
                    "");
      }
    }
  }
}

// No kernel answers clock_gettime with -1 and no errno, but an interposer
// or a broken hook can: that is a failure too, EINVAL as for any refusal
// that gave no reason, never a reading. Nothing is filtered, so no child is
// needed.
TEST(RefusedCalls, AClockGettimeThatFailsWithoutErrnoIsAFailure) {
  for (refusable_clock const& c :
       {zarvo_test::steady_clocks[0], zarvo_test::thread_clocks[0]}) {
    SCOPED_TRACE(c.text);
    fails_without_errno = true;
    std::string const failures = check_refused(c, EINVAL);
    fails_without_errno = false;
    EXPECT_EQ(failures, "");
  }
}

// A thread's first reading needs no system call beyond the clock's own: its
// port is its id as the C library already keeps it. With the kernel's
// thread-id call refused, a new thread's first readings still succeed.
TEST_F(RefusedCallsDeathTest, AThreadsFirstReadingAsksNoThreadId) {
  if (!zarvo_test::threads_after_fork) {
    GTEST_SKIP() << "the thread sanitizer starts no thread after this fork";
  }
  EXPECT_EXIT(
      {
        if (!zarvo_test::refuse_system_call(SYS_gettid, EPERM)) {
          finish("no seccomp filter\n");
        }
        std::string failures;
        std::thread([&failures] {
          error_code ec;
          long long const first =
              orvel::thread_clock::now(ec).time_since_epoch().count();
          if (ec.failed()) failures += "the first reading failed\n";
          long long const second =
              orvel::thread_clock::now().time_since_epoch().count();
          if (second < first) failures += "the second reading went back\n";
        }).join();
        finish(failures);
      },
      ::testing::ExitedWithCode(0), "");
}

// A refusal without an errno sets none: whatever an earlier call left in
// errno is not the failure's.
TEST_F(RefusedCallsDeathTest, RefusedTimeOfDayIgnoresAnEarlierErrno) {
  EXPECT_EXIT(
      {
        vdso_cannot_serve = true;
        if (!zarvo_test::refuse_system_call(SYS_gettimeofday, 0)) {
          finish("no seccomp filter\n");
        }
        errno = ENOENT;
        finish(check_refused(zarvo_test::system_clocks[0], EINVAL));
      },
      ::testing::ExitedWithCode(0), "");
}

// Readings made before the refusal are the kernel's; the first reading
// after it is a reported failure, never a count that went backwards.
TEST_F(RefusedCallsDeathTest, SteadyClockDoesNotGoBackwardsSilently) {
  EXPECT_EXIT(
      {
        vdso_cannot_serve = true;
        std::string failures;
        error_code ec;
        long long const before =
            orvel::steady_clock::now(ec).time_since_epoch().count();
        if (ec.failed() || before <= 0) failures += "no reading before\n";
        if (!zarvo_test::refuse_system_call(SYS_clock_gettime, EPERM)) {
          failures += "no seccomp filter\n";
        }
        long long const after =
            orvel::steady_clock::now(ec).time_since_epoch().count();
        if (!ec.failed() && after < before) {
          failures += "went back from " + std::to_string(before) + " to " +
                      std::to_string(after) + " with ec cleared\n";
        }
        if (!ec.failed()) failures += "the refused reading succeeded\n";
        finish(failures);
      },
      ::testing::ExitedWithCode(0), "");
}

#ifndef NDEBUG
// With assertions on, the no-argument form stops on the internal-error
// check rather than return a reading nobody made, whether the refusal gave
// an errno or none.
TEST_F(RefusedCallsDeathTest, NoArgumentFormsStopWithAssertionsOn) {
  for (refused_call const& call : refused_calls) {
    for (refusable_clock const* c = call.first; c != call.last; ++c) {
      for (unsigned const err : {unsigned{EINVAL}, 0u}) {
        SCOPED_TRACE(describe(call, *c, err));
        EXPECT_DEATH(
            {
              refuse(call, err);
              (void)c->zero_without_ec();
            },
            "Internal Error");
      }
    }
  }
}
#endif
