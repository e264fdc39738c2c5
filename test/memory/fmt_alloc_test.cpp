// Formatting into a caller's buffer with fmt::format_to_n allocates
// nothing, with or without padding, for every value the header formats.
// Counted by the replaced global allocation functions of this executable.
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/fmt.hpp>

#include "support/failing_allocator.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstddef>
#include <string>

namespace {

namespace orvel = zarvo::orvel;
using zarvo::system::error_code;
using zarvo::system::system_category;

// Carries the count out beside the text, so a case can check both that nothing was allocated and
// that the right characters were written.
struct written {
  std::size_t allocations;
  std::string text;  // built after counting
};

// The format string arrives as a parameter, not a constant expression, so fmt::runtime moves its
// parsing from compile time to the call being counted.
template <class T>
written format_into_buffer(char const* format_string, T const& value) {
  // Must hold the longest expected text, 30 characters; a text cut off at 64 would fail the
  // comparison with the expected one.
  char buffer[64];
  std::size_t const before = zarvo_test::allocation_count();
  auto const result = fmt::format_to_n(buffer, sizeof buffer,
                                       fmt::runtime(format_string), value);
  // The difference is taken before the return statement builds its std::string, which may allocate
  // for the 30-character texts.
  std::size_t const allocations = zarvo_test::allocation_count() - before;
  // format_to_n writes no terminating null; result.out, one past the last character stored, marks
  // the end.
  return {allocations, std::string(buffer, result.out)};
}

TEST(FmtAllocation, FormatToNIntoACallersBufferAllocatesNothing) {
  orvel::process_cpu_clock::duration const triple(
      orvel::process_times<long long>{20000000, 10000000, 0});
  // Each w is measured while this array is initialised, so what the assertions in the loop below
  // allocate cannot enter a count.
  struct {
    char const* what;
    written w;
    char const* expected;
  } const cases[] = {
      {"ms", format_into_buffer("{}", orvel::milliseconds(1500)), "1500ms"},
      {"padded", format_into_buffer("{:*^10}", orvel::seconds(3)),
       "****3s****"},
      {"precision", format_into_buffer("{:>8.2}", orvel::duration<double>(1.5)),
       "   1.50s"},
      {"[N/D]s",
       format_into_buffer("{}",
                          orvel::duration<long long, zarvo::ratio<1, 30>>(2)),
       "2[1/30]s"},
      {"time point",
       format_into_buffer(
           "{:>20}", orvel::steady_clock::time_point(orvel::nanoseconds(5))),
       "     5ns since epoch"},
      {"triple", format_into_buffer("{}", triple), "{20000000;10000000;0}ns"},
      // Longer than any short-string buffer: a temporary string would show.
      {"triple, padded", format_into_buffer("{:>30}", triple),
       "       {20000000;10000000;0}ns"},
      {"error_code",
       format_into_buffer("{:<12}", error_code(22, system_category())),
       "system:22   "},
      {"thread times, padded",
       format_into_buffer("{:>30}",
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

TEST(FmtAllocation, TruncatedOutputStillCountsTheWholeText) {
  // Smaller than the output: "1500ms" right-aligned in 10 columns is four spaces and six
  // characters, so only the padding fits.
  char buffer[4];
  std::size_t const before = zarvo_test::allocation_count();
  auto const result = fmt::format_to_n(buffer, sizeof buffer, "{:>10}",
                                       orvel::milliseconds(1500));
  std::size_t const allocations = zarvo_test::allocation_count() - before;
  EXPECT_EQ(allocations, 0u);
  // size is the untruncated length, 10, while out stops after the 4 characters stored.
  EXPECT_EQ(result.size, 10u);
  EXPECT_EQ(std::string(buffer, result.out), "    ");
}

// The control: the counter sees fmt's own allocations, so the zeros above
// are not a counter that never moves.
TEST(FmtAllocation, FormattingToAStringIsCounted) {
  std::size_t const before = zarvo_test::allocation_count();
  // Forty characters exceed the short-string buffer of the common standard libraries, so the
  // result needs heap storage.
  std::string const text = fmt::format("{:>40}", orvel::milliseconds(1500));
  // Only "more than none" is required, since the exact number depends on the string
  // implementation.
  EXPECT_GT(zarvo_test::allocation_count() - before, 0u);
  EXPECT_EQ(text.size(), 40u);
}

}  // namespace
