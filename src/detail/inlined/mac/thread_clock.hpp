// The thread clock on Mach's per-thread basic info.
#ifndef ZARVO_SRC_DETAIL_INLINED_MAC_THREAD_CLOCK_HPP
#define ZARVO_SRC_DETAIL_INLINED_MAC_THREAD_CLOCK_HPP

#include <zarvo/orvel/thread_clock.hpp>

#include "detail/report_failure.hpp"
#include "platform/mach.hpp"

#include <cerrno>

namespace zarvo {
namespace orvel {
namespace orvel_detail {

// Asks the kernel for the calling thread's record; KERN_SUCCESS when filled.
// The port is used as it comes and not released: it names the thread, it is
// not a reference the call took.
static kern_return_t query_thread_times(
    thread_basic_info_data_t& info) noexcept {
  mach_port_t const port = pthread_mach_thread_np(pthread_self());
  mach_msg_type_number_t count = THREAD_BASIC_INFO_COUNT;
  return thread_info(port, THREAD_BASIC_INFO,
                     reinterpret_cast<thread_info_t>(&info), &count);
}

// Seconds and microseconds, each a signed 32-bit field, in signed 64-bit
// nanoseconds; even the extremes of both fields stay far inside the range.
static nanoseconds to_nanoseconds(time_value_t const& t) noexcept {
  return nanoseconds(static_cast<long long>(t.seconds) * 1000000000LL +
                     static_cast<long long>(t.microseconds) * 1000LL);
}

static thread_clock::time_point thread_reading(
    thread_basic_info_data_t const& info) noexcept {
  return thread_clock::time_point(to_nanoseconds(info.user_time) +
                                  to_nanoseconds(info.system_time));
}

}  // namespace orvel_detail

thread_clock::time_point thread_clock::now() noexcept {
  thread_basic_info_data_t info;
  if (orvel_detail::query_thread_times(info) != KERN_SUCCESS) {
    ZARVO_ORVEL_INTERNAL_ERROR();
    return time_point();
  }
  return orvel_detail::thread_reading(info);
}

// The kernel's status says nothing portable about why, so every failure is
// reported as EINVAL. The record's scope ends before the failure is
// reported, so that the report can be a jump (detail/report_failure.hpp says
// why).
thread_clock::time_point thread_clock::now(system::error_code& ec) {
  {
    thread_basic_info_data_t info;
    if (orvel_detail::query_thread_times(info) == KERN_SUCCESS) {
      detail::report_success(ec);
      return orvel_detail::thread_reading(info);
    }
  }
  return detail::report_failure<time_point>(ec, EINVAL, "orvel::thread_clock");
}

}  // namespace orvel
}  // namespace zarvo

#endif  // ZARVO_SRC_DETAIL_INLINED_MAC_THREAD_CLOCK_HPP
