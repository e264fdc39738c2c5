// The fake platform: see fake_platform.hpp. Definitions in the test
// executable take precedence over the C library's for every caller in the
// process, the library under test included, and answer the library's
// calls of the platform layer's functions, which the fake build leaves
// undefined. On Windows, whose DLLs bind
// their calls when they are linked, the library under test is linked into
// the test executable too, so the same definitions answer it there.
#include "fake/fake_platform.hpp"

#include "platform/c_library.hpp"
#include "platform/mach.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#if defined(_WIN32)
#include "platform/windows_kernel.hpp"
#else
#include <dlfcn.h>
#endif

namespace {

// The scripted answers: what reset() puts back, as one value.
struct script {
  bool time_of_day_scripted = false;
  long long tv_sec = 0;
  long long tv_usec = 0;
  // With time_of_day_scripted: write the fields, fail (-1) with this
  // errno, or return 0 writing nothing and leave errno at it.
  enum class time_of_day_answer { written, failed, unwritten };
  time_of_day_answer time_of_day = time_of_day_answer::written;
  int time_of_day_errno = 0;

  std::uint64_t ticks = 0;
  std::uint32_t numer = 1;
  std::uint32_t denom = 1;
  int timebase_statuses[8] = {};
  int timebase_status_count = 0;
  int timebase_status_next = 0;

  int thread_status = 0;
  thread_basic_info_data_t thread_record = {};
  zarvo_test::fake::thread_info_request last_request = {};

  bool times_scripted = false;
  int times_errno = 0;
  long real = 0;
  struct tms record = {};

  bool tick_rate_scripted = false;
  long tick_rate = 0;
  int tick_rate_errno = 0;

  bool strerror_null = false;
};

script& fake_state() {
  static script s;
  return s;
}

// The counted calls. Tests read and script the fake from one thread, but
// the clocks under test may be read from several, so the counters are
// atomic, and kept apart from the script so that it resets by assignment.
enum class counted {
  gettimeofday,
  times,
  sysconf_clk_tck,
  strerror,
  mach_absolute_time,
  mach_timebase_info,
  pthread_mach_thread_np,
  thread_info,
  count
};

std::atomic<int>& counter(counted c) {
  static std::atomic<int> counters[static_cast<int>(counted::count)] = {};
  return counters[static_cast<int>(c)];
}

void count_call(counted c) { ++counter(c); }

// The port the fake hands out for the calling thread; any other port is
// somebody else's.
constexpr mach_port_t calling_thread_port = 0x5103;

}  // namespace

// What an unscripted call answers: the real one's answer.
namespace {

#if defined(_WIN32)

// The Windows layer answers what Windows' C library lacks; strerror is the
// C library's own, looked up in its DLL past this definition.
int real_gettimeofday(struct timeval* tv, void* tz) {
  return zarvo::detail::posix_gettimeofday(tv, tz);
}

clock_t real_times(struct tms* buffer) {
  return zarvo::detail::posix_times(buffer);
}

long real_sysconf(int name) { return zarvo::detail::posix_sysconf(name); }

char* real_strerror(int ev) {
  using fn = char* (*)(int);
#if defined(_UCRT)
  char const* const c_library = "ucrtbase.dll";
#else
  char const* const c_library = "msvcrt.dll";
#endif
  static fn const real = reinterpret_cast<fn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA(c_library), "strerror")));
  return real(ev);
}

#else

template <class F>
F real_function(char const* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The real answer, without looking the C library's function up.
int real_gettimeofday(struct timeval* tv, void*) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tv->tv_sec = ts.tv_sec;
  tv->tv_usec = static_cast<suseconds_t>(ts.tv_nsec / 1000);
  return 0;
}

#if defined(__APPLE__)
clock_t real_times(struct tms* buffer) {
  using fn = clock_t (*)(struct tms*);
  static fn const real = real_function<fn>("times");
  return real(buffer);
}
#else
// The fake stands in for the layer's times(), not the C library's, which
// answers as it always does.
clock_t real_times(struct tms* buffer) { return ::times(buffer); }
#endif

#if ZARVO_C_LIBRARY_HAS_SYSCONF_ENTRY
// The C library's own entry point behind sysconf, so that passing through
// needs no lookup.
extern "C" long __sysconf(int name) noexcept;
long real_sysconf(int name) { return __sysconf(name); }
#else
long real_sysconf(int name) {
  using fn = long (*)(int);
  static fn const real = real_function<fn>("sysconf");
  return real(name);
}
#endif

char* real_strerror(int ev) {
  using fn = char* (*)(int);
  static fn const real = real_function<fn>("strerror");
  return real(ev);
}

#endif

}  // namespace

namespace zarvo_test {
namespace fake {

call_counts calls() {
  call_counts c;
  c.gettimeofday = counter(counted::gettimeofday);
  c.times = counter(counted::times);
  c.sysconf_clk_tck = counter(counted::sysconf_clk_tck);
  c.strerror = counter(counted::strerror);
  c.mach_absolute_time = counter(counted::mach_absolute_time);
  c.mach_timebase_info = counter(counted::mach_timebase_info);
  c.pthread_mach_thread_np = counter(counted::pthread_mach_thread_np);
  c.thread_info = counter(counted::thread_info);
  return c;
}

void reset() {
  for (int c = 0; c < static_cast<int>(counted::count); ++c) {
    counter(static_cast<counted>(c)) = 0;
  }
  fake_state() = script{};
}

void set_time_of_day(long long sec, long long usec) {
  script& s = fake_state();
  s.time_of_day_scripted = true;
  s.tv_sec = sec;
  s.tv_usec = usec;
  s.time_of_day = script::time_of_day_answer::written;
}

void fail_time_of_day(int err) {
  script& s = fake_state();
  s.time_of_day_scripted = true;
  s.time_of_day = script::time_of_day_answer::failed;
  s.time_of_day_errno = err;
}

void time_of_day_unwritten(int errno_left) {
  script& s = fake_state();
  s.time_of_day_scripted = true;
  s.time_of_day = script::time_of_day_answer::unwritten;
  s.time_of_day_errno = errno_left;
}

void set_ticks(std::uint64_t ticks) { fake_state().ticks = ticks; }

void set_timebase(std::uint32_t numer, std::uint32_t denom) {
  fake_state().numer = numer;
  fake_state().denom = denom;
}

void set_timebase_statuses(std::initializer_list<int> statuses) {
  script& s = fake_state();
  s.timebase_status_count = 0;
  s.timebase_status_next = 0;
  for (int status : statuses) {
    if (s.timebase_status_count < 8) {
      s.timebase_statuses[s.timebase_status_count++] = status;
    }
  }
}

void set_thread_times(int user_sec, int user_usec, int system_sec,
                      int system_usec) {
  script& s = fake_state();
  s.thread_record.user_time.seconds = user_sec;
  s.thread_record.user_time.microseconds = user_usec;
  s.thread_record.system_time.seconds = system_sec;
  s.thread_record.system_time.microseconds = system_usec;
}

void fail_thread_info(int status) { fake_state().thread_status = status; }

thread_info_request last_thread_info_request() {
  return fake_state().last_request;
}

void set_times(long real, long utime, long stime, long cutime, long cstime) {
  script& s = fake_state();
  s.times_scripted = true;
  s.times_errno = 0;
  s.real = real;
  s.record.tms_utime = utime;
  s.record.tms_stime = stime;
  s.record.tms_cutime = cutime;
  s.record.tms_cstime = cstime;
}

void fail_times(int err) {
  fake_state().times_scripted = true;
  fake_state().times_errno = err;
}

void set_clock_tick_rate(long rate, int err) {
  script& s = fake_state();
  s.tick_rate_scripted = true;
  s.tick_rate = rate;
  s.tick_rate_errno = err;
}

void strerror_returns_null() { fake_state().strerror_null = true; }

}  // namespace fake
}  // namespace zarvo_test

// The Mach layer, and times(), under the names the clocks reach them by
// (ZARVO_ORVEL_LAYER_NAME, platform/mach.hpp): the system's on Darwin, the
// layer's elsewhere.

uint64_t ZARVO_ORVEL_LAYER_NAME(mach_absolute_time)(void) {
  script& s = fake_state();
  count_call(counted::mach_absolute_time);
  return s.ticks;
}

kern_return_t ZARVO_ORVEL_LAYER_NAME(mach_timebase_info)(
    mach_timebase_info_t info) {
  script& s = fake_state();
  count_call(counted::mach_timebase_info);
  int status = 0;
  if (s.timebase_status_next < s.timebase_status_count) {
    status = s.timebase_statuses[s.timebase_status_next++];
  }
  // A failed query leaves the record as it was, so a clock that converts it
  // anyway converts garbage, which the tests would see.
  if (status != 0) return status;
  info->numer = s.numer;
  info->denom = s.denom;
  return KERN_SUCCESS;
}

mach_port_t ZARVO_ORVEL_LAYER_NAME(pthread_mach_thread_np)(pthread_t t) {
  count_call(counted::pthread_mach_thread_np);
  return pthread_equal(t, pthread_self()) ? calling_thread_port
                                          : MACH_PORT_NULL;
}

kern_return_t ZARVO_ORVEL_LAYER_NAME(thread_info)(
    thread_inspect_t thread, thread_flavor_t flavor, thread_info_t out,
    mach_msg_type_number_t* count) {
  script& s = fake_state();
  count_call(counted::thread_info);
  s.last_request.flavor = flavor;
  s.last_request.count = *count;
  s.last_request.port_of_calling_thread = thread == calling_thread_port;
  if (s.thread_status != 0) return s.thread_status;
  if (flavor != THREAD_BASIC_INFO || *count < THREAD_BASIC_INFO_COUNT) {
    return KERN_INVALID_ARGUMENT;
  }
  std::memcpy(out, &s.thread_record, sizeof s.thread_record);
  *count = THREAD_BASIC_INFO_COUNT;
  return KERN_SUCCESS;
}

clock_t ZARVO_ORVEL_LAYER_NAME(times)(struct tms* buffer) {
  script& s = fake_state();
  count_call(counted::times);
  if (!s.times_scripted) return real_times(buffer);
  if (s.times_errno != 0) {
    errno = s.times_errno;
    return static_cast<clock_t>(-1);
  }
  *buffer = s.record;
  return s.real;
}

// The C library's calls, and on Windows, whose C library lacks them, the
// layer's (platform/windows_posix.hpp).
#if defined(_WIN32)
#define ZARVO_FAKE_POSIX_NAME(call) zarvo::detail::call
#else
#define ZARVO_FAKE_POSIX_NAME(call) call
#endif

int ZARVO_FAKE_POSIX_NAME(gettimeofday)(struct timeval* tv,
                                        void* tz) ZARVO_C_LIBRARY_NOEXCEPT {
  script& s = fake_state();
  count_call(counted::gettimeofday);
  if (!s.time_of_day_scripted) return real_gettimeofday(tv, tz);
  // A failed or refused call leaves the record as it was, so a clock that
  // converts it anyway converts garbage, which the tests would see.
  if (s.time_of_day != script::time_of_day_answer::written) {
    errno = s.time_of_day_errno;
    return s.time_of_day == script::time_of_day_answer::failed ? -1 : 0;
  }
  tv->tv_sec = static_cast<decltype(tv->tv_sec)>(s.tv_sec);
  tv->tv_usec = static_cast<suseconds_t>(s.tv_usec);
  return 0;
}

long ZARVO_FAKE_POSIX_NAME(sysconf)(int name) ZARVO_C_LIBRARY_NOEXCEPT {
  // Sanitizer runtimes ask for other names before anything is initialised,
  // so those go straight through without touching the fake's state.
  if (name != _SC_CLK_TCK) return real_sysconf(name);
  script& s = fake_state();
  count_call(counted::sysconf_clk_tck);
  if (s.tick_rate_scripted) {
    if (s.tick_rate_errno != 0) errno = s.tick_rate_errno;
    return s.tick_rate;
  }
  return real_sysconf(name);
}

extern "C" char* strerror(int ev) ZARVO_C_LIBRARY_NOEXCEPT {
  script& s = fake_state();
  count_call(counted::strerror);
  if (s.strerror_null) return nullptr;
  return real_strerror(ev);
}
