// The Mach layer contract's references on Windows: the performance counter
// for the ticks, Win32 thread ids for the ports, a suspended child process
// for a thread of another process.
#include "support/mach_layer_reference.hpp"

#include "support/windows_system.hpp"

#include <thread>

namespace zarvo_test {
namespace mach_layer {

long long reference_ticks() { return windows::counter(); }

mach_port_t own_thread_id() {
  return static_cast<mach_port_t>(GetCurrentThreadId());
}

// Windows numbers its threads in fours.
mach_port_t port_no_thread_has() { return 0x80000001u; }
char const* port_no_thread_has_text() { return "a number no thread has"; }

mach_port_t exited_thread_port() {
  mach_port_t exited = MACH_PORT_NULL;
  std::thread([&] { exited = pthread_mach_thread_np(pthread_self()); }).join();
  return exited;
}

// A child held suspended, so that its one thread lives until this ends it.
foreign_thread::foreign_thread() {
  wchar_t command[] = L"cmd.exe /c exit 0";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE,
                      CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &child)) {
    return;
  }
  CloseHandle(child.hThread);
  process_ = reinterpret_cast<std::intptr_t>(child.hProcess);
  port_ = static_cast<mach_port_t>(child.dwThreadId);
}

foreign_thread::~foreign_thread() {
  if (process_ == 0) return;
  HANDLE const process = reinterpret_cast<HANDLE>(process_);
  TerminateProcess(process, 0);
  WaitForSingleObject(process, INFINITE);
  CloseHandle(process);
}

thread_cpu_account::thread_cpu_account() {
  HANDLE handle = nullptr;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                  &handle, 0, FALSE, DUPLICATE_SAME_ACCESS);
  handle_ = reinterpret_cast<std::intptr_t>(handle);
}

thread_cpu_account::~thread_cpu_account() {
  if (handle_ != 0) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

long long thread_cpu_account::micros() const {
  if (handle_ == 0) return -1;
  return windows::thread_times(reinterpret_cast<HANDLE>(handle_)).total() /
         1000;
}

}  // namespace mach_layer
}  // namespace zarvo_test
