// fmt formatting of time values and error codes: the same text as
// operator<<, fmt's fill, alignment, width and precision as its chrono
// durations take them, and a format_error for any format options that make no
// sense for the value.
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/fmt.hpp>
#include <zarvo/orvel/io.hpp>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cerrno>
#include <sstream>
#include <string>

namespace {

namespace orvel = zarvo::orvel;
using orvel::duration;
using orvel::milliseconds;
using orvel::nanoseconds;
using orvel::process_times;
using orvel::seconds;
using zarvo::ratio;
using zarvo::system::error_code;
using zarvo::system::error_condition;
using zarvo::system::generic_category;
using zarvo::system::system_category;

using steady_point = orvel::steady_clock::time_point;

// The reference text for the comparisons below: what operator<< writes into a new stream. Each
// call builds its own ostringstream, so no width, precision or flag left by one value can change
// the text of the next.
template <class T>
std::string streamed(T const& v) {
  std::ostringstream os;
  os << v;
  return os.str();
}

// One row: a label for the trace, the text fmt gave and the text it must equal. Both strings are
// computed while the table is built, so a format that throws ends the test before the loop reaches
// any row.
struct text_case {
  char const* what;
  std::string formatted;
  std::string expected;
};

// Both sides of a row come from the library, so this shows only that the two outputs agree.
// ExactTexts pins the wording itself.
TEST(FmtFormatting, SameTextAsTheStream) {
  // The same three counts are formatted twice: bare, as a triple without a unit, and wrapped in
  // the clock's duration, which adds the unit after the closing brace.
  process_times<long long> const times{20000000, 10000000, 0};
  orvel::process_cpu_clock::duration const triple(times);
  // The count is above 2^32, so a formatter that narrowed it to 32 bits would no longer match the
  // stream.
  steady_point const tp{nanoseconds(81234567890)};
  text_case const cases[] = {
      {"ns", fmt::format("{}", nanoseconds(-5)), streamed(nanoseconds(-5))},
      {"us", fmt::format("{}", orvel::microseconds(7)),
       streamed(orvel::microseconds(7))},
      {"ms", fmt::format("{}", milliseconds(1500)),
       streamed(milliseconds(1500))},
      {"s", fmt::format("{}", seconds(2)), streamed(seconds(2))},
      {"min", fmt::format("{}", orvel::minutes(3)),
       streamed(orvel::minutes(3))},
      {"h", fmt::format("{}", orvel::hours(4)), streamed(orvel::hours(4))},
      {"d", fmt::format("{}", duration<int, ratio<86400>>(1)),
       streamed(duration<int, ratio<86400>>(1))},
      {"[N]s", fmt::format("{}", duration<int, ratio<2>>(5)),
       streamed(duration<int, ratio<2>>(5))},
      {"[N/D]s", fmt::format("{}", duration<int, ratio<1, 30>>(2)),
       streamed(duration<int, ratio<1, 30>>(2))},
      {"double", fmt::format("{}", duration<double>(1.5)),
       streamed(duration<double>(1.5))},
      {"time point", fmt::format("{}", tp), streamed(tp)},
      {"triple", fmt::format("{}", times), streamed(times)},
      {"duration of triples", fmt::format("{}", triple), streamed(triple)},
      {"error_code", fmt::format("{}", error_code(EINVAL, system_category())),
       streamed(error_code(EINVAL, system_category()))},
      {"error_condition",
       fmt::format("{}", error_condition(EIO, generic_category())),
       streamed(error_condition(EIO, generic_category()))},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.formatted, c.expected);
  }
}

// The expected texts are literals, so a change made to fmt and stream output alike still fails
// here. The errc row builds its number from EIO because errno values belong to the platform; the
// 22 rows carry their own number in and out.
TEST(FmtFormatting, ExactTexts) {
  text_case const cases[] = {
      {"ms", fmt::format("{}", milliseconds(1500)), "1500ms"},
      {"floating", fmt::format("{}", duration<double>(1.5)), "1.5s"},
      {"thirtieths", fmt::format("{}", duration<long long, ratio<1, 30>>(2)),
       "2[1/30]s"},
      // The period is printed reduced, as the type's period is.
      {"unreduced period", fmt::format("{}", duration<int, ratio<60, 100>>(2)),
       "2[3/5]s"},
      {"time point", fmt::format("{}", steady_point(nanoseconds(5))),
       "5ns since epoch"},
      {"triple",
       fmt::format("{}", orvel::process_cpu_clock::duration(
                             process_times<long long>{20000000, 10000000, 0})),
       "{20000000;10000000;0}ns"},
      {"error_code", fmt::format("{}", error_code(22, system_category())),
       "system:22"},
      {"no failure", fmt::format("{}", error_code()), "system:0"},
      {"errc",
       fmt::format("{}", error_condition(zarvo::system::errc::io_error)),
       "generic:" + std::to_string(EIO)},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.formatted, c.expected);
  }
}

// Width is a minimum for the whole text, unit and suffix included, and counts characters, not
// bytes. In "{:*^9}" the two characters of "3s" leave seven to fill, three left and four right.
// The two-byte fill with width 4 is written twice, giving six bytes. "5ns since epoch" has 15
// characters, so width 18 adds three spaces.
TEST(FmtFormatting, FillAlignWidthPrecision) {
  error_code const ec(22, system_category());
  // Precision applies to each member of the triple. With one digit 0.26 must become 0.3, which
  // tells rounding from cutting off, as that would give 0.2.
  process_times<double> const dt{0.5, 0.26, 0.0};
  text_case const cases[] = {
      {"right, precision", fmt::format("{:>8.2}", duration<double>(1.5)),
       "   1.50s"},
      {"left by default", fmt::format("{:8}", seconds(3)), "3s      "},
      {"left", fmt::format("{:<6}", seconds(3)), "3s    "},
      {"right", fmt::format("{:>6}", seconds(3)), "    3s"},
      {"center, even", fmt::format("{:*^8}", seconds(3)), "***3s***"},
      {"center, odd: the extra goes right", fmt::format("{:*^9}", seconds(3)),
       "***3s****"},
      {"narrower than the text", fmt::format("{:>2}", seconds(100)), "100s"},
      {"precision 0", fmt::format("{:.0}", duration<double>(2.75)), "3s"},
      {"float", fmt::format("{:.3}", duration<float>(0.5f)), "0.500s"},
      {"dynamic width", fmt::format("{:>{}}", seconds(3), 5), "   3s"},
      {"dynamic precision", fmt::format("{:.{}}", duration<double>(1.0 / 3), 2),
       "0.33s"},
      {"positional", fmt::format("{0:>{1}.{2}}", duration<double>(0.26), 8, 1),
       "    0.3s"},
      {"multi-byte fill", fmt::format("{:\xC3\xA9>4}", seconds(3)),
       "\xC3\xA9\xC3\xA9"
       "3s"},
      {"time point, padded as a whole",
       fmt::format("{:>18}", steady_point(nanoseconds(5))),
       "   5ns since epoch"},
      {"time point, floating",
       fmt::format("{:.1}",
                   orvel::time_point<orvel::steady_clock, duration<double>>(
                       duration<double>(1.26))),
       "1.3s since epoch"},
      {"triple of doubles", fmt::format("{:.1}", dt), "{0.5;0.3;0.0}"},
      {"triple, padded", fmt::format("{:_>9}", process_times<int>{1, 2, 3}),
       "__{1;2;3}"},
      {"error_code, padded", fmt::format("{:>12}", ec), "   system:22"},
      {"error_condition, centred",
       fmt::format("{:-^12}", error_condition(22, generic_category())),
       "-generic:22-"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.formatted, c.expected);
  }
}

// Each format is wrong for its value; fmt::runtime defers the check to run
// time, where it must throw rather than print something.
TEST(FmtFormatting, RefusesOptionsThatDoNotFit) {
  // The lambdas capture nothing, so they convert to plain function pointers and rows for different
  // value types fit in one table. Formatting waits until the loop calls them, inside the check for
  // the exception.
  struct {
    char const* format_string;
    std::string (*format)(char const*);
  } const cases[] = {
      {"{:.2}",
       [](char const* s) { return fmt::format(fmt::runtime(s), seconds(1)); }},
      {"{:.2}",
       [](char const* s) {
         return fmt::format(fmt::runtime(s), error_code());
       }},
      {"{:.2}",
       [](char const* s) {
         // The refusal follows the type of the count, not the time point: the same kind of value
         // over duration<double> takes "{:.1}" above.
         return fmt::format(fmt::runtime(s), steady_point());
       }},
      {"{:.2}",
       [](char const* s) {
         return fmt::format(fmt::runtime(s), process_times<int>{});
       }},
      {"{:%H}",
       [](char const* s) { return fmt::format(fmt::runtime(s), seconds(1)); }},
      {"{:x}",
       [](char const* s) { return fmt::format(fmt::runtime(s), seconds(1)); }},
      {"{:.}",
       [](char const* s) {
         // A double does take a precision, so what is wrong here is only the dot with no digits
         // after it.
         return fmt::format(fmt::runtime(s), duration<double>(1));
       }},
      {"{:{<5}",
       [](char const* s) { return fmt::format(fmt::runtime(s), seconds(1)); }},
      {"{:{}}",
       [](char const* s) {
         // A dynamic width must be an integer; the next rows try a negative one and one whose
         // argument is absent.
         return fmt::format(fmt::runtime(s), seconds(1), "wide");
       }},
      {"{:{}}",
       [](char const* s) {
         return fmt::format(fmt::runtime(s), seconds(1), -3);
       }},
      {"{:{}}",
       [](char const* s) { return fmt::format(fmt::runtime(s), seconds(1)); }},
      {"{:99999999999}",
       [](char const* s) { return fmt::format(fmt::runtime(s), seconds(1)); }},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.format_string);
    EXPECT_THROW(c.format(c.format_string), fmt::format_error);
  }
  // The control: the same calls with options that fit.
  EXPECT_EQ(fmt::format(fmt::runtime("{:.2}"), duration<double>(1)), "1.00s");
  // The width comes from the second argument: "1s" padded to 3, left-aligned by default, gains one
  // space.
  EXPECT_EQ(fmt::format(fmt::runtime("{:{}}"), seconds(1), 3), "1s ");
}

TEST(FmtFormatting, ReadingsOfRealClocks) {
  // A real reading formats as its count and unit, whatever the count is.
  std::string const text = fmt::format("{}", orvel::steady_clock::now());
  std::string const suffix = "ns since epoch";
  // This must stop the test: on a shorter text the unsigned subtraction below would wrap and
  // substr would throw. Strictly greater also leaves at least one character for stoll, which
  // throws on an empty string.
  ASSERT_GT(text.size(), suffix.size());
  EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
  // The count is read back out of the text, since a second reading of the clock would differ. "5ns
  // since epoch" loses its 14-character suffix, "5" becomes 5 nanoseconds, and streaming that must
  // give the whole text again.
  EXPECT_EQ(text, streamed(steady_point(nanoseconds(std::stoll(
                      text.substr(0, text.size() - suffix.size()))))));
}

}  // namespace
