// What the Mach layer contract (mach_layer_contract_test.cpp) needs of a
// platform beyond the layer itself: the reference its ticks lie between,
// the thread ids its ports are, and the ports it must refuse. One adaptor
// per layer defines them (linux_mach_reference.cpp,
// windows_mach_reference.cpp); cmake/platform.cmake lists the layer's.
#ifndef ZARVO_TEST_SUPPORT_MACH_LAYER_REFERENCE_HPP
#define ZARVO_TEST_SUPPORT_MACH_LAYER_REFERENCE_HPP

#include "platform/mach.hpp"

#include <cstdint>

namespace zarvo_test {
namespace mach_layer {

// What mach_absolute_time counts, read from the system directly, in the
// same unit.
long long reference_ticks();

// The calling thread's id as the system numbers it, which is its port.
mach_port_t own_thread_id();

// A port above every thread id the system hands out, and what it is.
mach_port_t port_no_thread_has();
char const* port_no_thread_has_text();

// The port of a thread of this process that has exited, once the system
// has let go of it.
mach_port_t exited_thread_port();

// A thread of another process, alive as long as this object is.
class foreign_thread {
 public:
  foreign_thread();
  ~foreign_thread();
  foreign_thread(foreign_thread const&) = delete;
  foreign_thread& operator=(foreign_thread const&) = delete;
  // MACH_PORT_NULL when no such thread could be made.
  mach_port_t port() const { return port_; }

 private:
  mach_port_t port_ = MACH_PORT_NULL;
  std::intptr_t process_ = 0;
};

// The system's own account of the CPU time of the thread that made it,
// readable from any thread of the process while that thread lives.
class thread_cpu_account {
 public:
  thread_cpu_account();
  ~thread_cpu_account();
  thread_cpu_account(thread_cpu_account const&) = delete;
  thread_cpu_account& operator=(thread_cpu_account const&) = delete;
  long long micros() const;

 private:
  std::intptr_t handle_ = 0;
};

}  // namespace mach_layer
}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_MACH_LAYER_REFERENCE_HPP
