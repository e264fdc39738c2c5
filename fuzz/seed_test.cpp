// A fuzz target as an ordinary test: its body over every input of the
// committed seed corpus, then over a fixed run of pseudo-random inputs, so
// every build and every compiler checks the same invariants the fuzzer does.
//
// Built once per target, with ZARVO_FUZZ_SUITE naming the test suite and
// ZARVO_FUZZ_CORPUS the target's directory under fuzz/corpus.
#include "fuzz_target.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

void fuzz::report_failure(char const* file, int line, char const* condition,
                          std::string const& detail) {
  ADD_FAILURE_AT(file, line)
      << "check failed: " << condition << "\n  " << detail;
}

namespace {

std::vector<std::uint8_t> read_file(std::filesystem::path const& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

std::vector<std::filesystem::path> corpus_files() {
  std::vector<std::filesystem::path> files;
  for (auto const& entry :
       std::filesystem::directory_iterator(ZARVO_FUZZ_CORPUS)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ZARVO_FUZZ_SUITE, EverySeedHoldsTheInvariants) {
  std::vector<std::filesystem::path> const files = corpus_files();
  // An empty or missing corpus would pass without checking anything.
  ASSERT_GE(files.size(), 4u) << "seed corpus " << ZARVO_FUZZ_CORPUS;
  for (auto const& path : files) {
    SCOPED_TRACE(path.filename().string());
    std::vector<std::uint8_t> const bytes = read_file(path);
    EXPECT_EQ(run_one(bytes.data(), bytes.size()), 0);
  }
}

TEST(ZARVO_FUZZ_SUITE, EmptyInputHoldsTheInvariants) {
  EXPECT_EQ(run_one(nullptr, 0), 0);
}

// The same inputs on every run: xorshift from a fixed state, lengths 1 to 96.
TEST(ZARVO_FUZZ_SUITE, FixedPseudoRandomInputsHoldTheInvariants) {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 2000; ++i) {
    bytes.resize(1 + next() % 96);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(next());
    SCOPED_TRACE(::testing::Message() << "input " << i);
    EXPECT_EQ(run_one(bytes.data(), bytes.size()), 0);
  }
}

// The harness itself: a failed check must reach the test as a failure, with
// its detail, or every run above would pass whatever the library did.
TEST(ZARVO_FUZZ_SUITE, FailedCheckIsReportedWithItsDetail) {
  EXPECT_NONFATAL_FAILURE(FUZZ_CHECK(1 + 1 == 3) << "detail " << 42,
                          "1 + 1 == 3\n  detail 42");
}

}  // namespace
