// thread_info's record as the layer tests ask for it: poisoned first, so
// that a word the layer wrote shows, and read back in microseconds.
#ifndef ZARVO_TEST_SUPPORT_THREAD_RECORD_HPP
#define ZARVO_TEST_SUPPORT_THREAD_RECORD_HPP

#include "platform/mach.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace zarvo_test {

// A record with every word set, so that a word the layer wrote shows.
inline thread_basic_info_data_t poisoned_record() {
  thread_basic_info_data_t info;
  std::memset(&info, 0x5a, sizeof info);
  return info;
}

inline bool is_poisoned(thread_basic_info_data_t const& info) {
  thread_basic_info_data_t const poison = poisoned_record();
  return std::memcmp(&info, &poison, sizeof info) == 0;
}

// thread_info's status for port, asked by the calling thread; a refused
// query must leave the record as it was, an answer must be a whole record.
// The reading in microseconds (user, system) goes to the pointers when
// asked for.
inline kern_return_t query(mach_port_t port, bool* wrote_record = nullptr,
                           long long* user = nullptr,
                           long long* system = nullptr) {
  thread_basic_info_data_t info = poisoned_record();
  mach_msg_type_number_t count = THREAD_BASIC_INFO_COUNT;
  kern_return_t const status = thread_info(
      port, THREAD_BASIC_INFO, reinterpret_cast<thread_info_t>(&info), &count);
  if (wrote_record != nullptr) *wrote_record = !is_poisoned(info);
  if (status == KERN_SUCCESS) {
    EXPECT_EQ(count, THREAD_BASIC_INFO_COUNT);
    EXPECT_LT(info.user_time.microseconds, 1000000);
    EXPECT_LT(info.system_time.microseconds, 1000000);
    if (user != nullptr) {
      *user = info.user_time.seconds * 1000000LL + info.user_time.microseconds;
    }
    if (system != nullptr) {
      *system =
          info.system_time.seconds * 1000000LL + info.system_time.microseconds;
    }
  }
  return status;
}

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_THREAD_RECORD_HPP
