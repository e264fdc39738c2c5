// A child for the Windows kernel tests: uses the CPU time its argument
// names, in milliseconds, by Windows' own account of its thread, then
// exits 0.
#include "support/windows_system.hpp"

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  zarvo_test::windows::burn_thread_cpu(std::atoll(argv[1]) * 1000000LL);
  return 0;
}
