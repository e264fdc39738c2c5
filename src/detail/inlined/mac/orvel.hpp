// The wall clock and the monotonic clock on the Mach tick counter.
#ifndef ZARVO_SRC_DETAIL_INLINED_MAC_ORVEL_HPP
#define ZARVO_SRC_DETAIL_INLINED_MAC_ORVEL_HPP

#include <zarvo/orvel/system_clocks.hpp>

#include "detail/report_failure.hpp"
#include "platform/mach.hpp"

#include <sys/time.h>

namespace zarvo {
namespace orvel {

namespace orvel_detail {

// (tv_sec * 1000000 + tv_usec) * 1000 in signed 64-bit, in that order;
// tv_usec is widened with its sign.
static system_clock::time_point wall_reading(timeval const& tv) noexcept {
  return system_clock::time_point(system_clock::duration(
      seconds(tv.tv_sec) + microseconds(static_cast<long long>(tv.tv_usec))));
}

// What tv_usec holds until gettimeofday writes it. A kernel writes 0 to
// 999999, so this tells a refused call that returned "success" having
// written nothing from an answer; it fits the field's narrowest width
// (32 bits) and leaves every other value, negative ones included, to the
// conversion.
constexpr suseconds_t unwritten_usec = -2147483647 - 1;

// Asks gettimeofday for tv with a null time zone, the microseconds marked
// first: 0 when the call answered, -1 when it failed (errno set), 1 when
// it reported a success it did not deliver (errno not set).
static int ask_time_of_day(timeval& tv) noexcept {
  tv.tv_usec = unwritten_usec;
  if (gettimeofday(&tv, nullptr) != 0) return -1;
  return tv.tv_usec == unwritten_usec ? 1 : 0;
}

}  // namespace orvel_detail

system_clock::time_point system_clock::now() noexcept {
  timeval tv;
  if (orvel_detail::ask_time_of_day(tv) != 0) {
    ZARVO_ORVEL_INTERNAL_ERROR();
    return time_point();
  }
  return orvel_detail::wall_reading(tv);
}

// The record's scope ends before a failure is reported, so that the report
// can be a jump (detail/report_failure.hpp says why).
system_clock::time_point system_clock::now(system::error_code& ec) {
  int status;
  {
    timeval tv;
    status = orvel_detail::ask_time_of_day(tv);
    if (status == 0) {
      detail::report_success(ec);
      return orvel_detail::wall_reading(tv);
    }
  }
  // A "success" that wrote nothing set no errno: what errno holds was left
  // by some earlier call.
  return detail::report_failure<time_point>(
      ec, detail::errno_value_if{status < 0}, "orvel::system_clock");
}

std::time_t system_clock::to_time_t(time_point const& t) noexcept {
  return static_cast<std::time_t>(
      duration_cast<seconds>(t.time_since_epoch()).count());
}

system_clock::time_point system_clock::from_time_t(std::time_t t) noexcept {
  return time_point(duration(seconds(t)));
}

namespace orvel_detail {

// The timebase and the selected reading function are looked up on every
// call: nothing is cached, so there is no initialisation order to respect
// and no state to share between threads.
typedef long long (*steady_reading)();
typedef long long (*steady_reading_ec)(system::error_code&);

// Nanoseconds per tick for the full reading; 0.0 when the query failed.
static double compute_steady_factor(int& err) noexcept {
  mach_timebase_info_data_t info;
  err = mach_timebase_info(&info);
  if (err != 0) return 0.0;
  // Both terms are below 2^32, so they convert exactly.
  return static_cast<double>(info.numer) / static_cast<double>(info.denom);
}

// One rounding to double (exact below 2^53 ticks), one rounded product, then
// truncation toward zero: 195 ticks at 125/3 give 8124, since the factor
// lies just below 125/3.
static long long scale_ticks(uint64_t ticks, double factor) noexcept {
  return static_cast<long long>(static_cast<double>(ticks) * factor);
}

static long long steady_simplified() noexcept {
  return static_cast<long long>(mach_absolute_time());
}

static long long steady_full() noexcept {
  int err;
  double const factor = compute_steady_factor(err);
  if (err != 0) {
    ZARVO_ORVEL_INTERNAL_ERROR();
    return 0;
  }
  // The tick is read after the factor, as close to the return as possible.
  return scale_ticks(mach_absolute_time(), factor);
}

static long long steady_simplified_ec(system::error_code& ec) noexcept {
  detail::report_success(ec);
  return static_cast<long long>(mach_absolute_time());
}

static long long steady_full_ec(system::error_code& ec) {
  int err;
  double const factor = compute_steady_factor(err);
  if (err != 0) {
    return detail::report_failure<long long>(ec, err, "orvel::steady_clock");
  }
  detail::report_success(ec);
  return scale_ticks(mach_absolute_time(), factor);
}

// Ticks are nanoseconds whenever numer equals denom (7/7 as well as 1/1);
// only then is the integer path exact.
template <class Reading>
static Reading select_steady_reading(int& err, Reading simplified,
                                     Reading full) noexcept {
  mach_timebase_info_data_t info;
  err = mach_timebase_info(&info);
  if (err != 0) return nullptr;
  return info.numer == info.denom ? simplified : full;
}

static steady_reading init_steady_clock(int& err) noexcept {
  return select_steady_reading<steady_reading>(err, &steady_simplified,
                                               &steady_full);
}

static steady_reading_ec init_steady_clock_ec(int& err) noexcept {
  return select_steady_reading<steady_reading_ec>(err, &steady_simplified_ec,
                                                  &steady_full_ec);
}

}  // namespace orvel_detail

steady_clock::time_point steady_clock::now() noexcept {
  int err;
  orvel_detail::steady_reading const read =
      orvel_detail::init_steady_clock(err);
  if (err != 0) {
    ZARVO_ORVEL_INTERNAL_ERROR();
    return time_point();
  }
  return time_point(duration(read()));
}

steady_clock::time_point steady_clock::now(system::error_code& ec) {
  int err;
  orvel_detail::steady_reading_ec const read =
      orvel_detail::init_steady_clock_ec(err);
  if (err != 0) {
    return detail::report_failure<time_point>(ec, err, "orvel::steady_clock");
  }
  detail::report_success(ec);
  // The reading function may itself report a failed second query into ec.
  return time_point(duration(read(ec)));
}

}  // namespace orvel
}  // namespace zarvo

#endif  // ZARVO_SRC_DETAIL_INLINED_MAC_ORVEL_HPP
