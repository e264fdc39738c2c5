// The bounded messages write only inside the len bytes they are given: for
// every value from -4096 to 4096 and the int extremes, and every len from 0
// to 80, the bytes on either side of the buffer are guard bytes that must
// come back unchanged. Under ASan the guards are also poisoned, so that a
// stray write is reported where it happens.
//
// Covered: the two categories as this program builds them, the same two as
// the library hands them out (the library builds its own objects, and its
// own copies of their operations), and a category that only names itself
// and gives string messages, so that the default bounded message runs.
#include <zarvo/orvel.hpp>
#include <zarvo/system/error_code.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZARVO_PROOF_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARVO_PROOF_ASAN 1
#endif
#endif

#ifdef ZARVO_PROOF_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

using zarvo::system::error_category;
using zarvo::system::error_code;

void poison(char* p, std::size_t n) {
#ifdef ZARVO_PROOF_ASAN
  ASAN_POISON_MEMORY_REGION(p, n);
#else
  (void)p;
  (void)n;
#endif
}

void unpoison(char* p, std::size_t n) {
#ifdef ZARVO_PROOF_ASAN
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
  (void)p;
  (void)n;
#endif
}

// Only name() and message(int): the bounded message is the base class's.
// Texts of 0 to 96 characters, so that some fit every len and some are cut
// at every len; where a text starts in the alphabet also depends on ev, so
// that a text copied from the wrong value shows.
class string_only_category final : public error_category {
 public:
  string_only_category() noexcept : error_category(0) {}
  char const* name() const noexcept override { return "string only"; }
  std::string message(int ev) const override {
    static char const letters[] =
        "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"
        "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"
        "abcdefghijklmnopqrstuvwxyz";
    unsigned const u = static_cast<unsigned>(ev);
    return std::string(letters + u % 26, u % 97);
  }
};

constexpr std::size_t guard = 16;
constexpr unsigned long max_len = 80;
constexpr unsigned char guard_byte = 0x5a;
constexpr unsigned char unwritten = 0x7e;

// One block per len: guard bytes, the len bytes of the buffer, guard bytes.
class guarded_buffer {
 public:
  explicit guarded_buffer(unsigned long len)
      : len_(len), block(new char[guard + len + guard]) {
    std::memset(block.get(), guard_byte, guard + len + guard);
    poison_guards();
  }
  ~guarded_buffer() { unpoison(block.get(), guard + len_ + guard); }
  guarded_buffer(guarded_buffer const&) = delete;
  guarded_buffer& operator=(guarded_buffer const&) = delete;

  char* data() const { return block.get() + guard; }
  unsigned long len() const { return len_; }
  void fill() const { std::memset(data(), unwritten, len_); }
  bool untouched() const {
    for (unsigned long i = 0; i < len_; ++i) {
      if (static_cast<unsigned char>(data()[i]) != unwritten) return false;
    }
    return true;
  }

  bool guards_intact() const {
    static unsigned char const expected[guard] = {
        guard_byte, guard_byte, guard_byte, guard_byte, guard_byte, guard_byte,
        guard_byte, guard_byte, guard_byte, guard_byte, guard_byte, guard_byte,
        guard_byte, guard_byte, guard_byte, guard_byte};
    unpoison(block.get(), guard + len_ + guard);
    bool const intact =
        std::memcmp(block.get(), expected, guard) == 0 &&
        std::memcmp(block.get() + guard + len_, expected, guard) == 0;
    poison_guards();
    return intact;
  }

 private:
  void poison_guards() const {
    poison(block.get(), guard);
    poison(block.get() + guard + len_, guard);
  }

  unsigned long len_;
  std::unique_ptr<char[]> block;
};

std::vector<int> values() {
  std::vector<int> v;
  for (int ev = -4096; ev <= 4096; ++ev) v.push_back(ev);
  v.push_back(INT_MIN);
  v.push_back(INT_MAX);
  return v;
}

// What went wrong for one category, with the first case in words.
struct findings {
  long long faults = 0;
  std::string first;
  void fault(int ev, unsigned long len, char const* what) {
    if (faults++ == 0) {
      first = "value " + std::to_string(ev) + ", len " + std::to_string(len) +
              ": " + what;
    }
  }
};

findings check_category(error_category const& cat) {
  std::vector<std::unique_ptr<guarded_buffer>> buffers;
  for (unsigned long len = 0; len <= max_len; ++len) {
    buffers.push_back(std::make_unique<guarded_buffer>(len));
  }
  findings f;
  for (int const ev : values()) {
    std::string const text = cat.message(ev);
    for (std::unique_ptr<guarded_buffer> const& owned : buffers) {
      guarded_buffer const& b = *owned;
      unsigned long const len = b.len();
      b.fill();
      char const* const result = cat.message(ev, b.data(), len);
      if (!b.guards_intact()) f.fault(ev, len, "wrote outside the buffer");
      if (result != b.data()) {
        // Only the constant texts may come back instead of the buffer; they
        // leave it untouched.
        if (len < 2) f.fault(ev, len, "did not return the buffer");
        if (!b.untouched()) {
          f.fault(ev, len, "returned a constant text but wrote the buffer");
        }
        continue;
      }
      if (len == 0) {
        continue;
      }
      std::size_t const kept =
          std::min<std::size_t>(text.size(), static_cast<std::size_t>(len - 1));
      if (std::memchr(b.data(), '\0', len) == nullptr) {
        f.fault(ev, len, "no NUL within len");
      } else if (std::strlen(b.data()) != kept ||
                 text.compare(0, kept, b.data()) != 0) {
        f.fault(ev, len, "the text is not the message cut to len - 1");
      }
    }
  }
  return f;
}

void expect_bounded(error_category const& cat) {
  findings const f = check_category(cat);
  EXPECT_EQ(f.faults, 0) << f.first;
}

// The library's own objects: the category a clock leaves in a cleared code,
// and the one the library's system category maps 0 to.
error_code library_cleared_code() {
  error_code ec(EINVAL, zarvo::system::generic_category());
  zarvo::orvel::steady_clock::now(ec);
  return ec;
}

TEST(BoundedMessage, OfSystemCategoryStaysWithinLen) {
  expect_bounded(zarvo::system::system_category());
}

TEST(BoundedMessage, OfGenericCategoryStaysWithinLen) {
  expect_bounded(zarvo::system::generic_category());
}

TEST(BoundedMessage, OfTheLibrarysSystemCategoryStaysWithinLen) {
  error_code const ec = library_cleared_code();
  ASSERT_FALSE(ec.failed());
  expect_bounded(ec.category());
}

TEST(BoundedMessage, OfTheLibrarysGenericCategoryStaysWithinLen) {
  error_code const ec = library_cleared_code();
  ASSERT_FALSE(ec.failed());
  expect_bounded(ec.default_error_condition().category());
}

TEST(BoundedMessage, OfACategoryWithOnlyStringMessagesStaysWithinLen) {
  string_only_category const string_only;
  expect_bounded(string_only);
}

}  // namespace
