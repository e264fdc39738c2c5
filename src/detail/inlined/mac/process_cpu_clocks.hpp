// The process clocks on times() and the clock-tick rate.
#ifndef ZARVO_SRC_DETAIL_INLINED_MAC_PROCESS_CPU_CLOCKS_HPP
#define ZARVO_SRC_DETAIL_INLINED_MAC_PROCESS_CPU_CLOCKS_HPP

#include <zarvo/orvel/process_cpu_clocks.hpp>

#include "detail/report_failure.hpp"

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
// in a scope that ends before a failure is reported: times() has seen its
// address, so the compiler keeps it alive as long as it is in scope, and
// the report, made outside, can then be the clock's last call, a jump
// (report_failure).
struct process_reading {
  clock_t real;
  tms record;
  long long factor;
};

// False when times() or the tick rate failed; errno then says why and has
// not been touched since.
static bool read_process(process_reading& p) noexcept {
  p.real = times(&p.record);
  if (p.real == static_cast<clock_t>(-1)) return false;
  p.factor = tick_factor();
  return p.factor != -1;
}

// The two tick counts are summed before the one multiplication, in 64-bit
// integer arithmetic.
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

}  // namespace orvel_detail

process_real_cpu_clock::time_point process_real_cpu_clock::now() noexcept {
  orvel_detail::process_reading p;
  if (!orvel_detail::read_process(p)) {
    ZARVO_ORVEL_INTERNAL_ERROR();
    return time_point();
  }
  return time_point(duration(orvel_detail::real_count(p)));
}

process_real_cpu_clock::time_point process_real_cpu_clock::now(
    system::error_code& ec) {
  {
    orvel_detail::process_reading p;
    if (orvel_detail::read_process(p)) {
      detail::report_success(ec);
      return time_point(duration(orvel_detail::real_count(p)));
    }
  }
  return detail::report_failure<time_point>(ec, detail::errno_value(),
                                            "orvel::process_real_cpu_clock");
}

process_user_cpu_clock::time_point process_user_cpu_clock::now() noexcept {
  orvel_detail::process_reading p;
  if (!orvel_detail::read_process(p)) {
    ZARVO_ORVEL_INTERNAL_ERROR();
    return time_point();
  }
  return time_point(duration(orvel_detail::user_count(p)));
}

process_user_cpu_clock::time_point process_user_cpu_clock::now(
    system::error_code& ec) {
  {
    orvel_detail::process_reading p;
    if (orvel_detail::read_process(p)) {
      detail::report_success(ec);
      return time_point(duration(orvel_detail::user_count(p)));
    }
  }
  return detail::report_failure<time_point>(ec, detail::errno_value(),
                                            "orvel::process_user_cpu_clock");
}

process_system_cpu_clock::time_point process_system_cpu_clock::now() noexcept {
  orvel_detail::process_reading p;
  if (!orvel_detail::read_process(p)) {
    ZARVO_ORVEL_INTERNAL_ERROR();
    return time_point();
  }
  return time_point(duration(orvel_detail::system_count(p)));
}

process_system_cpu_clock::time_point process_system_cpu_clock::now(
    system::error_code& ec) {
  {
    orvel_detail::process_reading p;
    if (orvel_detail::read_process(p)) {
      detail::report_success(ec);
      return time_point(duration(orvel_detail::system_count(p)));
    }
  }
  return detail::report_failure<time_point>(ec, detail::errno_value(),
                                            "orvel::process_system_cpu_clock");
}

namespace orvel_detail {

static process_cpu_clock::time_point combined_reading(
    process_reading const& p) noexcept {
  return process_cpu_clock::time_point(process_cpu_clock::duration(
      process_cpu_clock::times(real_count(p), user_count(p), system_count(p))));
}

}  // namespace orvel_detail

process_cpu_clock::time_point process_cpu_clock::now() noexcept {
  orvel_detail::process_reading p;
  if (!orvel_detail::read_process(p)) {
    ZARVO_ORVEL_INTERNAL_ERROR();
    return time_point();
  }
  return orvel_detail::combined_reading(p);
}

// The text names the clock by its short name, not its class.
process_cpu_clock::time_point process_cpu_clock::now(system::error_code& ec) {
  {
    orvel_detail::process_reading p;
    if (orvel_detail::read_process(p)) {
      detail::report_success(ec);
      return orvel_detail::combined_reading(p);
    }
  }
  return detail::report_failure<time_point>(ec, detail::errno_value(),
                                            "orvel::process_clock");
}

}  // namespace orvel
}  // namespace zarvo

#endif  // ZARVO_SRC_DETAIL_INLINED_MAC_PROCESS_CPU_CLOCKS_HPP
