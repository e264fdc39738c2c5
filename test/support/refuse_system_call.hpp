// Makes the kernel refuse one system call for the rest of the calling
// process's life, the way a sandbox's seccomp filter does: the call returns
// -err without running (err 0: it returns 0, "success", having done
// nothing). Meant for a forked child; the parent stays untouched.
#ifndef ZARVO_TEST_SUPPORT_REFUSE_SYSTEM_CALL_HPP
#define ZARVO_TEST_SUPPORT_REFUSE_SYSTEM_CALL_HPP

#include <cstddef>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zarvo_test {

#if defined(__x86_64__)
constexpr unsigned filter_arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned filter_arch = AUDIT_ARCH_AARCH64;
#elif defined(__riscv) && __riscv_xlen == 64
constexpr unsigned filter_arch = AUDIT_ARCH_RISCV64;
#elif defined(__s390x__)
constexpr unsigned filter_arch = AUDIT_ARCH_S390X;
#else
#error "no seccomp architecture for this target"
#endif

// False when the filter could not be installed.
inline bool refuse_system_call(long number, unsigned err) {
  sock_filter program[] = {
      // Calls of another architecture are left alone.
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, filter_arch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (err & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog const filter = {
      static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
  // Without privileges a filter may be installed only by a process that
  // has given up gaining any.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// Whether this process can install filters at all, asked in a child of its
// own so that the caller stays unfiltered. An emulator that runs the
// program in user space (qemu-user) passes system calls to the host kernel
// itself and refuses to install a guest's filter; a kernel built without
// seccomp refuses it too. The refused-call tests need the filter, so they
// say why they cannot run there instead of failing for the wrong reason.
inline bool seccomp_filters_available() {
  static bool const available = [] {
    pid_t const child = fork();
    if (child < 0) return false;
    if (child == 0) {
      // A filter that matches no real call: installing it is the question.
      _exit(refuse_system_call(-1, 0) ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return available;
}

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_REFUSE_SYSTEM_CALL_HPP
