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
// with nothing written for one without. The library's calls reach these
// definitions before the C library's.
namespace {
std::atomic<bool> vdso_cannot_serve{false};
}  // namespace

extern "C" int clock_gettime(clockid_t id,
                             struct timespec* ts) ZARVO_C_LIBRARY_NOEXCEPT {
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
using zarvo_test::process_clocks;
using zarvo_test::refusable_clock;
using zarvo_test::steady_clocks;
using zarvo_test::system_clocks;
using zarvo_test::thread_clocks;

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

std::string describe(refusable_clock const& c, refusal const& r) {
  return std::string(c.text) + " refused with errno " + std::to_string(r.err);
}

[[noreturn]] void finish(std::string const& failures) {
  if (failures.empty()) _exit(0);
  std::fputs(failures.c_str(), stderr);
  _exit(1);
}

[[noreturn]] void refuse_and_check(long number, refusal const& r,
                                   refusable_clock const& c) {
  if (!zarvo_test::refuse_system_call(number, r.err)) {
    finish(std::string("no seccomp filter: ") + std::strerror(errno) + "\n");
  }
  finish(check_refused(c, r.expected));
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

TEST_F(RefusedCallsDeathTest, RefusedTimesIsAFailureOfEveryProcessClock) {
  for (refusable_clock const& c : process_clocks) {
    for (refusal const& r : refusals) {
      SCOPED_TRACE(describe(c, r));
      EXPECT_EXIT(refuse_and_check(SYS_times, r, c),
                  ::testing::ExitedWithCode(0), "");
    }
  }
}

// The thread clock reports every failure of the thread query as EINVAL. The
// vDSO serves no CPU clock, so the thread's always reaches the kernel.
TEST_F(RefusedCallsDeathTest, RefusedThreadCpuClockIsAThreadClockFailure) {
  for (refusable_clock const& c : thread_clocks) {
    for (refusal const& r : refusals) {
      SCOPED_TRACE(describe(c, r));
      EXPECT_EXIT(refuse_and_check(SYS_clock_gettime, {r.err, EINVAL}, c),
                  ::testing::ExitedWithCode(0), "");
    }
  }
}

TEST_F(RefusedCallsDeathTest, RefusedMonotonicClockIsASteadyClockFailure) {
  for (refusable_clock const& c : steady_clocks) {
    for (refusal const& r : refusals) {
      SCOPED_TRACE(describe(c, r));
      EXPECT_EXIT(
          {
            vdso_cannot_serve = true;
            refuse_and_check(SYS_clock_gettime, r, c);
          },
          ::testing::ExitedWithCode(0), "");
    }
  }
}

TEST_F(RefusedCallsDeathTest, RefusedTimeOfDayIsASystemClockFailure) {
  for (refusable_clock const& c : system_clocks) {
    for (refusal const& r : refusals) {
      SCOPED_TRACE(describe(c, r));
      EXPECT_EXIT(
          {
            vdso_cannot_serve = true;
            refuse_and_check(SYS_gettimeofday, r, c);
          },
          ::testing::ExitedWithCode(0), "");
    }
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
        finish(check_refused(system_clocks[0], EINVAL));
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
// check rather than return a reading nobody made.
TEST_F(RefusedCallsDeathTest, NoArgumentFormsStopWithAssertionsOn) {
  for (refusable_clock const& c : process_clocks) {
    SCOPED_TRACE(c.text);
    EXPECT_DEATH(
        {
          zarvo_test::refuse_system_call(SYS_times, EINVAL);
          (void)c.zero_without_ec();
        },
        "Internal Error");
  }
  EXPECT_DEATH(
      {
        zarvo_test::refuse_system_call(SYS_clock_gettime, EINVAL);
        (void)thread_clocks[0].zero_without_ec();
      },
      "Internal Error");
  EXPECT_DEATH(
      {
        vdso_cannot_serve = true;
        zarvo_test::refuse_system_call(SYS_clock_gettime, EINVAL);
        (void)steady_clocks[0].zero_without_ec();
      },
      "Internal Error");
  for (unsigned err : {unsigned{EINVAL}, 0u}) {
    SCOPED_TRACE(::testing::Message() << "gettimeofday refused, errno " << err);
    EXPECT_DEATH(
        {
          vdso_cannot_serve = true;
          zarvo_test::refuse_system_call(SYS_gettimeofday, err);
          (void)system_clocks[0].zero_without_ec();
        },
        "Internal Error");
  }
}
#endif
