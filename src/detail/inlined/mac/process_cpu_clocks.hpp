// The process clocks on times() and the clock-tick rate.
#ifndef ZARVO_SRC_DETAIL_INLINED_MAC_PROCESS_CPU_CLOCKS_HPP
#define ZARVO_SRC_DETAIL_INLINED_MAC_PROCESS_CPU_CLOCKS_HPP

#include <zarvo/orvel/process_cpu_clocks.hpp>

#include "detail/report_failure.hpp"
#include "platform/mach.hpp"

#include <sys/times.h>
#include <unistd.h>

namespace zarvo {
namespace orvel {
namespace orvel_detail {

// Nanoseconds per clock tick, or -1 when the rate is unavailable. Asked
// afresh on every call: the rate is the kernel's to report, not ours to
// remember.
static long long tick_factor() noexcept {
  long long factor = sysconf(_SC_CLK_TCK);
  if (factor <= 0) return -1;
  // Above a billion ticks a second a tick is shorter than the nanoseconds
  // the clocks count in.
  // The check's text, lower-case l and all, is what a failure prints.
  assert(factor <= 1000000000l);  // NOLINT(cert-dcl16-c)
  factor = 1000000000LL / factor;
  if (factor == 0) return -1;
  return factor;
}

// One times() reading and the factor that converts it. A now(ec) keeps it
// in a scope that ends before a failure is reported, so that the report can
// be a jump (detail/report_failure.hpp says why).
struct process_reading {
  clock_t real;
  tms record;
  long long factor;
};

// False when times() or the tick rate failed; errno then says why and has
// not been touched since. times() is called by ordinary lookup only: where
// the platform layer supplies it, the C library's, which takes the same
// record, must not be found beside it (platform/mach.hpp).
static bool read_process(process_reading& p) noexcept {
  p.real = (times)(&p.record);
  if (p.real == static_cast<clock_t>(-1)) return false;
  p.factor = tick_factor();
  return p.factor != -1;
}

// Each count is one multiplication, in 64-bit integer arithmetic; the user
// and system counts sum their two tick counts (the process's own and its
// waited-for children's) before it.
static long long real_count(process_reading const& p) noexcept {
  return static_cast<long long>(p.real) * p.factor;
}

static long long user_count(process_reading const& p) noexcept {
  return static_cast<long long>(p.record.tms_utime + p.record.tms_cutime) *
         p.factor;
}

static long long system_count(process_reading const& p) noexcept {
  return static_cast<long long>(p.record.tms_stime + p.record.tms_cstime) *
         p.factor;
}

// The combined clock's three counts, from the same reading.
static process_cpu_clock::times times_count(process_reading const& p) noexcept {
  return process_cpu_clock::times(real_count(p), user_count(p),
                                  system_count(p));
}

// The one body of every process clock's now(): the time point of Count, or
// the zero value with failed set when the reading failed. The clock's now()
// makes the internal-error check itself, so that its report names the
// clock's own function.
template <class TimePoint,
          typename TimePoint::rep (*Count)(process_reading const&)>
__attribute__((always_inline)) static inline TimePoint read_clock(
    bool& failed) noexcept {
  process_reading p;
  failed = !read_process(p);
  if (failed) return TimePoint();
  return TimePoint(typename TimePoint::duration(Count(p)));
}

// The one body of every process clock's now(ec), with the clock's text.
template <class TimePoint,
          typename TimePoint::rep (*Count)(process_reading const&)>
__attribute__((always_inline)) static inline TimePoint read_clock(
    system::error_code& ec, char const* text) {
  {
    process_reading p;
    if (read_process(p)) {
      detail::report_success(ec);
      return TimePoint(typename TimePoint::duration(Count(p)));
    }
  }
  return detail::report_failure<TimePoint>(ec, detail::errno_value(), text);
}

}  // namespace orvel_detail

process_real_cpu_clock::time_point process_real_cpu_clock::now() noexcept {
  bool failed;
  time_point const t =
      orvel_detail::read_clock<time_point, &orvel_detail::real_count>(failed);
  if (failed) {
    ZARVO_ORVEL_INTERNAL_ERROR();
  }
  return t;
}

process_real_cpu_clock::time_point process_real_cpu_clock::now(
    system::error_code& ec) {
  return orvel_detail::read_clock<time_point, &orvel_detail::real_count>(
      ec, "orvel::process_real_cpu_clock");
}

process_user_cpu_clock::time_point process_user_cpu_clock::now() noexcept {
  bool failed;
  time_point const t =
      orvel_detail::read_clock<time_point, &orvel_detail::user_count>(failed);
  if (failed) {
    ZARVO_ORVEL_INTERNAL_ERROR();
  }
  return t;
}

process_user_cpu_clock::time_point process_user_cpu_clock::now(
    system::error_code& ec) {
  return orvel_detail::read_clock<time_point, &orvel_detail::user_count>(
      ec, "orvel::process_user_cpu_clock");
}

process_system_cpu_clock::time_point process_system_cpu_clock::now() noexcept {
  bool failed;
  time_point const t =
      orvel_detail::read_clock<time_point, &orvel_detail::system_count>(failed);
  if (failed) {
    ZARVO_ORVEL_INTERNAL_ERROR();
  }
  return t;
}

process_system_cpu_clock::time_point process_system_cpu_clock::now(
    system::error_code& ec) {
  return orvel_detail::read_clock<time_point, &orvel_detail::system_count>(
      ec, "orvel::process_system_cpu_clock");
}

process_cpu_clock::time_point process_cpu_clock::now() noexcept {
  bool failed;
  time_point const t =
      orvel_detail::read_clock<time_point, &orvel_detail::times_count>(failed);
  if (failed) {
    ZARVO_ORVEL_INTERNAL_ERROR();
  }
  return t;
}

// The text names the clock by its short name, not its class.
process_cpu_clock::time_point process_cpu_clock::now(system::error_code& ec) {
  return orvel_detail::read_clock<time_point, &orvel_detail::times_count>(
      ec, "orvel::process_clock");
}

}  // namespace orvel
}  // namespace zarvo

#endif  // ZARVO_SRC_DETAIL_INLINED_MAC_PROCESS_CPU_CLOCKS_HPP
