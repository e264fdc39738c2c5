// Formatting into a caller's buffer with format_to_n allocates nothing,
// with or without padding, for every value the headers format: through fmt,
// and built again with ZARVO_TEST_STD_FORMAT, through std::format. Counted
// by the replaced global allocation functions of this executable.
#include <zarvo/orvel.hpp>

#include "support/failing_allocator.hpp"

#include <gtest/gtest.h>

#if ZARVO_TEST_STD_FORMAT
#include <zarvo/orvel/format.hpp>

#include <format>
#define ZARVO_FORMAT_SUITE(name) StdFormat##name
#else
#include <zarvo/orvel/fmt.hpp>

#include <fmt/format.h>
#define ZARVO_FORMAT_SUITE(name) Fmt##name
#endif

#include <cstddef>
#include <string>

// Each call written out with its format string as a literal, so that the
// standard's format_to_n, which checks it at compile time, takes it too.
#define ZARVO_INTO_BUFFER(...)                                         \
  format_into_buffer([&](char* buffer, std::size_t size) {             \
    return lib::format_to_n(buffer, static_cast<std::ptrdiff_t>(size), \
                            __VA_ARGS__);                              \
  })

namespace {

namespace orvel = zarvo::orvel;
using zarvo::system::error_code;
using zarvo::system::system_category;
#if ZARVO_TEST_STD_FORMAT
namespace lib = std;
#else
namespace lib = fmt;
#endif

struct written {
  std::size_t allocations;
  std::string text;  // built after counting
};

template <class Format>
written format_into_buffer(Format format) {
  char buffer[64];
  std::size_t const before = zarvo_test::allocation_count();
  auto const result = format(buffer, sizeof buffer);
  std::size_t const allocations = zarvo_test::allocation_count() - before;
  return {allocations, std::string(buffer, result.out)};
}

TEST(ZARVO_FORMAT_SUITE(Allocation),
     FormatToNIntoACallersBufferAllocatesNothing) {
  orvel::process_cpu_clock::duration const triple(
      orvel::process_times<long long>{20000000, 10000000, 0});
  struct {
    char const* what;
    written w;
    char const* expected;
  } const cases[] = {
      {"ms", ZARVO_INTO_BUFFER("{}", orvel::milliseconds(1500)), "1500ms"},
      {"padded", ZARVO_INTO_BUFFER("{:*^10}", orvel::seconds(3)), "****3s****"},
      {"precision", ZARVO_INTO_BUFFER("{:>8.2}", orvel::duration<double>(1.5)),
       "   1.50s"},
      {"[N/D]s",
       ZARVO_INTO_BUFFER("{}",
                         orvel::duration<long long, zarvo::ratio<1, 30>>(2)),
       "2[1/30]s"},
      {"time point",
       ZARVO_INTO_BUFFER(
           "{:>20}", orvel::steady_clock::time_point(orvel::nanoseconds(5))),
       "     5ns since epoch"},
      {"triple", ZARVO_INTO_BUFFER("{}", triple), "{20000000;10000000;0}ns"},
      // Longer than any short-string buffer: a temporary string would show.
      {"triple, padded", ZARVO_INTO_BUFFER("{:>30}", triple),
       "       {20000000;10000000;0}ns"},
      {"error_code",
       ZARVO_INTO_BUFFER("{:<12}", error_code(22, system_category())),
       "system:22   "},
      {"thread times, padded",
       ZARVO_INTO_BUFFER("{:>30}",
                         orvel::thread_times{orvel::nanoseconds(1500000000),
                                             orvel::nanoseconds(980000000)}),
       "    {1500000000ns;980000000ns}"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.w.allocations, 0u);
    EXPECT_EQ(c.w.text, c.expected);
  }
}

TEST(ZARVO_FORMAT_SUITE(Allocation), TruncatedOutputStillCountsTheWholeText) {
  char buffer[4];
  std::size_t const before = zarvo_test::allocation_count();
  auto const result = lib::format_to_n(buffer, sizeof buffer, "{:>10}",
                                       orvel::milliseconds(1500));
  std::size_t const allocations = zarvo_test::allocation_count() - before;
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(static_cast<long long>(result.size), 10);
  EXPECT_EQ(std::string(buffer, result.out), "    ");
}

// The control: the counter sees the library's own allocations, so the
// zeros above are not a counter that never moves.
TEST(ZARVO_FORMAT_SUITE(Allocation), FormattingToAStringIsCounted) {
  std::size_t const before = zarvo_test::allocation_count();
  std::string const text = lib::format("{:>40}", orvel::milliseconds(1500));
  EXPECT_GT(zarvo_test::allocation_count() - before, 0u);
  EXPECT_EQ(text.size(), 40u);
}

}  // namespace

#undef ZARVO_INTO_BUFFER
#undef ZARVO_FORMAT_SUITE
