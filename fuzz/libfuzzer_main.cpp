// The libFuzzer entry: built only with ZARVO_ORVEL_FUZZ=ON. A broken
// invariant aborts, so the fuzzer keeps the input that broke it.
#include "fuzz_target.hpp"

#include <cstdio>
#include <cstdlib>

void fuzz::report_failure(char const* file, int line, char const* condition,
                          std::string const& detail) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", file, line, condition,
               detail.c_str());
  std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data,
                                      std::size_t size) {
  return run_one(data, size);
}
