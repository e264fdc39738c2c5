// What every fuzz target shares: the body each one defines, a reader that
// turns the fuzzer's bytes into values, and the check that reports a broken
// invariant.
//
// A target is one function, run_one, linked either with libfuzzer_main.cpp
// (the fuzzer: a failed check prints and aborts, which the fuzzer records as
// a crash with its input) or with seed_test.cpp (a test over the committed
// corpus: a failed check is a test failure and the run goes on).
#ifndef ZARVO_FUZZ_FUZZ_TARGET_HPP
#define ZARVO_FUZZ_FUZZ_TARGET_HPP

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>

// Runs one input through the target's checks. Always returns 0: the fuzzer
// keeps every input, and a broken invariant is reported through
// fuzz::report_failure, not the return value.
int run_one(std::uint8_t const* data, std::size_t size);

namespace fuzz {

// Defined by whichever entry the target is linked with.
void report_failure(char const* file, int line, char const* condition,
                    std::string const& detail);

// Collects the detail streamed after a failed FUZZ_CHECK and reports it when
// the statement ends.
class failure {
 public:
  failure(char const* file, int line, char const* condition)
      : file_(file), line_(line), condition_(condition) {}
  failure(failure const&) = delete;
  failure& operator=(failure const&) = delete;
  ~failure() { report_failure(file_, line_, condition_, detail_.str()); }

  template <class T>
  failure& operator<<(T const& value) {
    detail_ << value;
    return *this;
  }

 private:
  char const* file_;
  int line_;
  char const* condition_;
  std::ostringstream detail_;
};

// The fuzzer's bytes, consumed from the front. Once they run out every value
// reads as zero and every text as empty, so any input, the empty one
// included, is a complete case.
class input {
 public:
  input(std::uint8_t const* data, std::size_t size)
      : data_(data), size_(size) {}

  // The next sizeof(T) bytes, little-endian, zero-filled past the end.
  template <class T>
  T take() {
    static_assert(std::is_integral<T>::value && sizeof(T) <= 8,
                  "integers of up to 64 bits");
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      std::uint64_t const byte = size_ > 0 ? data_[0] : 0;
      if (size_ > 0) {
        ++data_;
        --size_;
      }
      bits |= byte << (8 * i);
    }
    // Narrowing keeps the low bits (two's complement for signed T), so a
    // negative value is as reachable as any other.
    return static_cast<T>(bits);
  }

  // Up to n bytes as text, NUL bytes dropped.
  std::string take_text(std::size_t n) {
    std::string text;
    while (n > 0 && size_ > 0) {
      if (data_[0] != 0) text.push_back(static_cast<char>(data_[0]));
      ++data_;
      --size_;
      --n;
    }
    return text;
  }

  // Everything left, NUL bytes dropped.
  std::string rest_as_text() { return take_text(size_); }

  // Everything left, byte for byte, NUL bytes kept.
  std::string rest_as_bytes() {
    std::string bytes(reinterpret_cast<char const*>(data_), size_);
    data_ += size_;
    size_ = 0;
    return bytes;
  }

 private:
  std::uint8_t const* data_;
  std::size_t size_;
};

}  // namespace fuzz

// FUZZ_CHECK(condition) << "detail " << value;
// The switch keeps the macro a single statement that an if/else around it
// cannot capture; the detail is built only when the condition is false.
#define FUZZ_CHECK(condition) \
  switch (0)                  \
  case 0:                     \
  default:                    \
    if (condition) {          \
    } else                    \
      ::fuzz::failure(__FILE__, __LINE__, #condition)

#endif  // ZARVO_FUZZ_FUZZ_TARGET_HPP
