// The Mach layer contract's references on Linux: CLOCK_MONOTONIC for the
// ticks, kernel thread ids for the ports, a forked child for a thread of
// another process.
#include "support/kernel_reference.hpp"
#include "support/mach_layer_reference.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include <pthread.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace zarvo_test {
namespace mach_layer {

// The steady clock's own reference: CLOCK_MONOTONIC.
long long reference_ticks() { return kernel::steady_ns(); }

mach_port_t own_thread_id() {
  return static_cast<mach_port_t>(syscall(SYS_gettid));
}

mach_port_t port_no_thread_has() { return 0x80000000u; }
char const* port_no_thread_has_text() { return "a port above every thread id"; }

// The join returns when the thread has cleared its id, a moment before the
// kernel lets go of it, and until then the kernel still answers for it
// (with its real time, no garbage); so this waits until the kernel says the
// id names no thread of the process. MACH_PORT_NULL if it kept it 5 s.
mach_port_t exited_thread_port() {
  mach_port_t exited = MACH_PORT_NULL;
  std::thread([&] { exited = pthread_mach_thread_np(pthread_self()); }).join();
  if (exited == MACH_PORT_NULL) return MACH_PORT_NULL;
  for (int i = 0; i < 5000; ++i) {
    if (syscall(SYS_tgkill, getpid(), static_cast<pid_t>(exited), 0) != 0 &&
        errno == ESRCH) {
      return exited;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return MACH_PORT_NULL;
}

// A child's one thread has the child's id.
foreign_thread::foreign_thread() {
  pid_t const child = fork();
  if (child == 0) {
    pause();
    _exit(0);
  }
  if (child > 0) {
    process_ = child;
    port_ = static_cast<mach_port_t>(child);
  }
}

foreign_thread::~foreign_thread() {
  if (process_ == 0) return;
  kill(static_cast<pid_t>(process_), SIGKILL);
  waitpid(static_cast<pid_t>(process_), nullptr, 0);
}

thread_cpu_account::thread_cpu_account() {
  clockid_t id;
  if (pthread_getcpuclockid(pthread_self(), &id) == 0) {
    handle_ = static_cast<std::intptr_t>(id);
  } else {
    handle_ = -1;
  }
}

thread_cpu_account::~thread_cpu_account() = default;

long long thread_cpu_account::micros() const {
  timespec ts;
  if (handle_ == -1 ||
      clock_gettime(static_cast<clockid_t>(handle_), &ts) != 0) {
    return -1;
  }
  return static_cast<long long>(ts.tv_sec) * 1000000LL + ts.tv_nsec / 1000;
}

}  // namespace mach_layer
}  // namespace zarvo_test
