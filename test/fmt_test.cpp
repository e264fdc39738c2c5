// fmt formatting of time values and error codes: the same text as
// operator<<, fmt's fill, alignment, width and precision as its chrono
// durations take them, and a format_error for any format options that make no
// sense for the value.
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/fmt.hpp>
#include <zarvo/orvel/io.hpp>

#include <gtest/gtest.h>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <limits>
#include <ratio>
#include <sstream>
#include <string>
#include <type_traits>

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

// The text operator<< gives a value. Each call has its own stream, so default flags and a
// precision of six apply and nothing carries over from an earlier value. The tests below use it as
// the reference for fmt's output.
template <class T>
std::string streamed(T const& v) {
  std::ostringstream os;
  os << v;
  return os.str();
}

// One row of a table. Both strings are built while the table is initialised, so a format call that
// throws ends the test before the loop runs and before a trace can name the row in what.
struct text_case {
  char const* what;
  std::string formatted;
  std::string expected;
};

// Both sides of each row come from this library, so this shows only that fmt and operator<< agree.
// A change made to both alike would pass here; ExactTexts pins the wording itself.
TEST(FmtFormatting, SameTextAsTheStream) {
  // The same counts are formatted twice: bare, as a process_times with no unit, and wrapped in the
  // clock's duration, which puts the unit once after the closing brace.
  process_times<long long> const times{20000000, 10000000, 0};
  orvel::process_cpu_clock::duration const triple(times);
  steady_point const tp{nanoseconds(81234567890)};
  orvel::cpu_times const cpu{nanoseconds(3), nanoseconds(2), nanoseconds(1)};
  orvel::thread_times const thread{nanoseconds(1500000000),
                                   nanoseconds(980000000)};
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
      {"cpu_times", fmt::format("{}", cpu), streamed(cpu)},
      {"thread_times", fmt::format("{}", thread), streamed(thread)},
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

// Expected texts are literals here, so a changed separator, unit or suffix shows up even if the
// stream changed with it. An error value prints as category name, colon and number. The code row
// can spell out 22 because it passes 22; the errc row goes through EIO, whose number belongs to
// the platform.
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
      {"cpu_times",
       fmt::format("{}", orvel::cpu_times{nanoseconds(3), nanoseconds(2),
                                          nanoseconds(1)}),
       "{3ns;2ns;1ns}"},
      {"thread_times",
       fmt::format("{}", orvel::thread_times{nanoseconds(1500000000),
                                             nanoseconds(-980000000)}),
       "{1500000000ns;-980000000ns}"},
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

// Precision shapes the count first, then width pads the finished text, unit and suffix included:
// 1.5 with .2 becomes "1.50s", five columns, so a width of 8 adds three spaces. Text goes left by
// default, where fmt puts plain numbers right. A two-byte fill counts as one column, so width 4
// puts two of them before "3s"; that expected literal is split so that the 3 is not read as part
// of the hex escape.
TEST(FmtFormatting, FillAlignWidthPrecision) {
  error_code const ec(22, system_category());
  // A precision reaches each member of a triple: with .1 these give 0.5, 0.3 and 0.0, the middle
  // one rounded up from 0.26 and the last keeping its decimal.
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
      {"thread_times, centred",
       fmt::format("{:*^13}",
                   orvel::thread_times{nanoseconds(4), nanoseconds(5)}),
       "**{4ns;5ns}**"},
      {"thread_times, dynamic width",
       fmt::format("{:>{}}", orvel::thread_times(), 10), " {0ns;0ns}"},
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

// fmt's own text for the equal std::chrono duration, with the differences
// of design: a microsecond is "us" in ours, where fmt writes the micro sign;
// a minute and a day are "min" and "d", as the standard's operator<< and
// fmt 11 on write them, where fmt 9 and 10 write "m" and "[86400]s".
template <class Rep, class Period>
std::string peer(std::chrono::duration<Rep, Period> d) {
  std::string text = fmt::format("{}", d);
  // Swaps the unit at the end of text, after checking that it is the one expected. The checks sit
  // in a lambda because a fatal assertion returns void, which peer itself cannot do. A failed
  // check leaves only the lambda: peer still returns fmt's text unchanged.
  auto replace_unit = [&text](std::string const& theirs, char const* ours) {
    // The length must be checked first. The sizes are unsigned, so for a shorter text the
    // subtraction below would wrap round and substr would throw.
    ASSERT_GE(text.size(), theirs.size()) << text;
    ASSERT_EQ(text.substr(text.size() - theirs.size()), theirs) << text;
    text.replace(text.size() - theirs.size(), theirs.size(), ours);
  };
  // The period is matched by exact type, so an equal ratio written unreduced would take none of
  // these branches. The micro sign is two bytes in UTF-8, so three bytes are replaced by two.
  if constexpr (std::is_same<Period, std::micro>::value) {
    replace_unit("\xC2\xB5s", "us");
  } else if constexpr (FMT_VERSION < 110000 &&
                       std::is_same<Period, std::ratio<60>>::value) {
    replace_unit("m", "min");
  } else if constexpr (FMT_VERSION < 110000 &&
                       std::is_same<Period, std::ratio<86400>>::value) {
    replace_unit("[86400]s", "d");
  }
  return text;
}

// The count alone, as fmt writes a std::chrono duration's count.
std::string peer_count(double v) {
  // Nanoseconds are used because their unit is two plain characters that peer leaves alone, so
  // cutting two characters leaves just the count: 1.0 / 3 gives "0.333333ns", then "0.333333".
  std::string const text = peer(std::chrono::duration<double, std::nano>(v));
  return text.substr(0, text.size() - 2);
}

// Without a precision a floating count has six significant digits, as
// fmt's chrono durations and an ostream's default flags write it, not the
// shortest text that reads back exactly.
TEST(FmtFormatting, FloatingCountsAsFmtWritesStdChrono) {
  double const inf = std::numeric_limits<double>::infinity();
  double const nan = std::numeric_limits<double>::quiet_NaN();
  // The rows sit on the edges of the six-digit rule. 100000 has exponent 5 and stays in fixed
  // form, while 999999.5 rounds up to exponent 6 and turns to "1e+06". At the small end 1e-4 is
  // still fixed and 1e-5 is not. 0.1 + 0.2 would need seventeen digits to read back exactly, and
  // 5e-324 is the smallest positive double. Zero, infinity and NaN come with both signs.
  struct {
    double count;
    char const* expected;  // in nanoseconds
  } const cases[] = {
      {1.0 / 3, "0.333333ns"},
      {1234567, "1.23457e+06ns"},
      {0.1 + 0.2, "0.3ns"},
      {1234565, "1.23456e+06ns"},  // a tie, to even as printf rounds
      {123456.5, "123456ns"},
      {999999.5, "1e+06ns"},
      {100000, "100000ns"},
      {1e-4, "0.0001ns"},
      {1e-5, "1e-05ns"},
      {2.5, "2.5ns"},
      {0.0, "0ns"},
      {-0.0, "-0ns"},
      {-1.0 / 3, "-0.333333ns"},
      {1e300, "1e+300ns"},
      {5e-324, "4.94066e-324ns"},
      {inf, "infns"},
      {-inf, "-infns"},
      {nan, "nanns"},
      {-nan, "-nanns"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.expected);
    duration<double, zarvo::nano> const ours(c.count);
    std::string const theirs =
        peer(std::chrono::duration<double, std::nano>(c.count));
    // fmt's own text is checked against the literal first, so a failure tells a change in fmt from
    // a change in this library.
    EXPECT_EQ(theirs, c.expected);
    EXPECT_EQ(fmt::format("{}", ours), theirs);
    // The stream form writes the count as the stream itself writes a
    // double: fmt's text, but for a negative NaN on Windows, whose C++
    // library writes it without its sign.
    EXPECT_EQ(streamed(ours), streamed(c.count) + "ns");
#if defined(_WIN32)
    // Only the last comparison is skipped; the three above have already run for this row. The sign
    // has to come from signbit, since a NaN compares false with everything, including c.count < 0.
    if (std::isnan(c.count) && std::signbit(c.count)) continue;
#endif
    EXPECT_EQ(streamed(ours), theirs);
  }
}

// Carries the six-digit rule to the other units, to float and long double, and to time points and
// triples. The expected text comes from fmt's std::chrono output through peer, with the suffix or
// braces added by hand where std::chrono has no such type.
TEST(FmtFormatting, FloatingCountsOfEveryUnitAndShape) {
  using steady_double =
      orvel::time_point<orvel::steady_clock, duration<double, zarvo::nano>>;
  steady_double const tp{duration<double, zarvo::nano>(1.0 / 3)};
  // One member in fixed form, one in scientific and one whose shortest exact text would be long,
  // so the triple reads {0.333333;1.23457e+06;0.3}.
  process_times<double> const times{1.0 / 3, 1234567, 0.1 + 0.2};
  duration<process_times<double>, zarvo::nano> const triple(times);
  text_case const cases[] = {
      {"us", fmt::format("{}", duration<double, zarvo::micro>(0.1 + 0.2)),
       peer(std::chrono::duration<double, std::micro>(0.1 + 0.2))},
      {"ms", fmt::format("{}", duration<double, zarvo::milli>(2.0 / 3)),
       peer(std::chrono::duration<double, std::milli>(2.0 / 3))},
      {"s", fmt::format("{}", duration<double>(1e7 / 3)),
       peer(std::chrono::duration<double>(1e7 / 3))},
      {"min", fmt::format("{}", duration<double, ratio<60>>(0.1 + 0.7)),
       peer(std::chrono::duration<double, std::ratio<60>>(0.1 + 0.7))},
      {"h", fmt::format("{}", duration<double, ratio<3600>>(1.0 / 7)),
       peer(std::chrono::duration<double, std::ratio<3600>>(1.0 / 7))},
      {"d", fmt::format("{}", duration<double, ratio<86400>>(12345678.9)),
       peer(std::chrono::duration<double, std::ratio<86400>>(12345678.9))},
      {"[N/D]s", fmt::format("{}", duration<double, ratio<1, 30>>(1.0 / 3)),
       peer(std::chrono::duration<double, std::ratio<1, 30>>(1.0 / 3))},
      {"float", fmt::format("{}", duration<float, zarvo::nano>(0.1f)),
       peer(std::chrono::duration<float, std::nano>(0.1f))},
      {"long double",
       fmt::format("{}", duration<long double, zarvo::nano>(1.0L / 3)),
       peer(std::chrono::duration<long double, std::nano>(1.0L / 3))},
      {"time point", fmt::format("{}", tp),
       peer(std::chrono::duration<double, std::nano>(1.0 / 3)) +
           " since epoch"},
      {"triple", fmt::format("{}", times),
       "{" + peer_count(1.0 / 3) + ";" + peer_count(1234567) + ";" +
           peer_count(0.1 + 0.2) + "}"},
      {"duration of triples", fmt::format("{}", triple),
       "{" + peer_count(1.0 / 3) + ";" + peer_count(1234567) + ";" +
           peer_count(0.1 + 0.2) + "}ns"},
      // A precision still gives that many decimals, as for fmt.
      {"precision", fmt::format("{:.3}", duration<double, zarvo::nano>(1e6)),
       fmt::format("{:.3}", std::chrono::duration<double, std::nano>(1e6))},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.formatted, c.expected);
  }
  // The stream writes each of them the same way.
  EXPECT_EQ(streamed(duration<double, zarvo::micro>(0.1 + 0.2)), "0.3us");
  // Both sides are this library's, and the fmt side was held to fmt's own text in the table above,
  // so agreement here ties the stream to it as well.
  EXPECT_EQ(streamed(tp), fmt::format("{}", tp));
  EXPECT_EQ(streamed(times), fmt::format("{}", times));
  EXPECT_EQ(streamed(triple), fmt::format("{}", triple));
  EXPECT_EQ(streamed(duration<float, zarvo::nano>(0.1f)),
            fmt::format("{}", duration<float, zarvo::nano>(0.1f)));
}

// A code of a category whose name is wide text: fmt pads by display
// columns, two for each CJK character, and ours pads as fmt pads the same
// text.
class wide_name_category : public zarvo::system::error_category {
 public:
  // Keeps the pointer, not a copy, so the name must outlive the category. The tests pass string
  // literals.
  explicit wide_name_category(char const* name) : name_(name) {}
  char const* name() const noexcept override { return name_; }
  std::string message(int) const override { return "wide"; }

 private:
  char const* name_;
};

// The expected text is fmt's padding of a plain string with the same bytes, so no column widths
// are written down here and the malformed names are held to whatever fmt does with them.
TEST(FmtFormatting, WidthCountsDisplayColumnsAsFmtDoes) {
  // The names are raw UTF-8 bytes, some deliberately malformed. A hex escape takes in every hex
  // digit that follows, so the letter after a broken sequence is z, which ends the escape; a
  // letter from a to f would become part of it.
  struct {
    char const* what;
    char const* name;
  } const cases[] = {
      {"CJK", "\xE9\x94\x99\xE8\xAF\xAF"},  // two ideographs, four columns
      {"Hangul syllable", "\xED\x95\x9C"},
      {"fullwidth letter", "\xEF\xBC\xA1"},
      {"emoji", "\xF0\x9F\x98\x80"},
      {"CJK extension B", "\xF0\xA0\x80\x80"},
      {"ideographic half fill space, narrow", "\xE3\x80\xBF"},
      {"combining accent, one column as fmt counts it", "e\xCC\x81"},
      {"Latin with accents", "\xC3\xA9t\xC3\xA9"},
      {"stray continuation byte", "a\x80z"},
      {"cut sequence", "\xE9\x94z"},
      {"overlong form", "\xC0\xAFz"},
      {"surrogate", "\xED\xA0\x80z"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80z"},
      {"cut at the end", "z\xF0\x9F\x98"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the code that refers to it and kept for the whole pass, because formatting
    // asks the category for its name.
    wide_name_category const category(c.name);
    error_code const ec(5, category);
    // The unpadded form of the code, built by hand: the name, a colon and the value 5.
    std::string const text = std::string(c.name) + ":5";
    // Left, right and two centred widths. For a six-column text, 14 leaves eight columns that
    // split evenly, and 15 leaves nine, so the odd one has to go to the same side as in fmt.
    for (char const* format : {"{:*^14}", "{:>12}", "{:<9}", "{:^15}"}) {
      SCOPED_TRACE(format);
      // The format is a loop variable, not a constant expression, so fmt::runtime is needed to
      // pass it.
      EXPECT_EQ(fmt::format(fmt::runtime(format), ec),
                fmt::format(fmt::runtime(format), text));
      EXPECT_EQ(fmt::format(fmt::runtime(format), error_condition(5, category)),
                fmt::format(fmt::runtime(format), text));
    }
  }
  // The case in full: six columns, four stars on each side.
  wide_name_category const cjk("\xE9\x94\x99\xE8\xAF\xAF");
  // Each ideograph takes three bytes but two columns. Counting bytes would make the text eight
  // wide and leave three stars a side; counting columns makes it six and leaves four.
  EXPECT_EQ(fmt::format("{:*^14}", error_code(5, cjk)),
            "****\xE9\x94\x99\xE8\xAF\xAF:5****");
}

// Each format is wrong for its value; fmt::runtime defers the check to run
// time, where it must throw rather than print something.
TEST(FmtFormatting, RefusesOptionsThatDoNotFit) {
  // The lambdas capture nothing, so they convert to one plain function pointer type and values of
  // different types can share the table. They also put off the formatting until the loop, where
  // the exception is expected; formatting while the table was built would throw out of the test.
  struct {
    char const* format_string;
    std::string (*format)(char const*);
  } const cases[] = {
      {"{:.2}",
       [](char const* s) { return fmt::format(fmt::runtime(s), seconds(1)); }},
      {"{:.2}",
       [](char const* s) {
         // A code prints an integer value, so there are no decimals for a precision to set.
         return fmt::format(fmt::runtime(s), error_code());
       }},
      {"{:.2}",
       [](char const* s) {
         // The clock's time point counts whole nanoseconds, so a precision is refused here, though
         // a time point over a double count accepts one.
         return fmt::format(fmt::runtime(s), steady_point());
       }},
      {"{:.2}",
       [](char const* s) {
         return fmt::format(fmt::runtime(s), process_times<int>{});
       }},
      {"{:.2}",
       [](char const* s) {
         return fmt::format(fmt::runtime(s), orvel::thread_times{});
       }},
      {"{:%H}",
       [](char const* s) {
         // A chrono conversion such as %H is refused too: the value has its own fixed layout and
         // takes only fill, alignment and width.
         return fmt::format(fmt::runtime(s), orvel::thread_times{});
       }},
      {"{:%H}",
       [](char const* s) { return fmt::format(fmt::runtime(s), seconds(1)); }},
      {"{:x}",
       [](char const* s) { return fmt::format(fmt::runtime(s), seconds(1)); }},
      {"{:.}",
       [](char const* s) {
         // The count is floating, so a precision would be welcome; it is the dot with no digits
         // after it that must be refused.
         return fmt::format(fmt::runtime(s), duration<double>(1));
       }},
      {"{:{<5}",
       [](char const* s) { return fmt::format(fmt::runtime(s), seconds(1)); }},
      {"{:{}}",
       [](char const* s) {
         // The width comes from the next argument, which has to be an integer; here it is a
         // string.
         return fmt::format(fmt::runtime(s), seconds(1), "wide");
       }},
      {"{:{}}",
       [](char const* s) {
         // An integer this time, but a width cannot be negative. The row after it supplies no
         // width argument at all, and the last one asks for a width too large for an int.
         return fmt::format(fmt::runtime(s), seconds(1), -3);
       }},
      {"{:{}}",
       [](char const* s) { return fmt::format(fmt::runtime(s), seconds(1)); }},
      {"{:99999999999}",
       [](char const* s) { return fmt::format(fmt::runtime(s), seconds(1)); }},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.format_string);
    // The type matters as well: text returned, or an exception that is not a format_error, fails
    // the row.
    EXPECT_THROW(c.format(c.format_string), fmt::format_error);
  }
  // The control: the same calls with options that fit.
  EXPECT_EQ(fmt::format(fmt::runtime("{:.2}"), duration<double>(1)), "1.00s");
  // A width of 3 adds one space to "1s". The same format string fails in the table above, so there
  // it is the argument that is refused and not the syntax.
  EXPECT_EQ(fmt::format(fmt::runtime("{:{}}"), seconds(1), 3), "1s ");
}

// The clock is read once and the expected text is rebuilt from the printed count, since a second
// reading could differ.
TEST(FmtFormatting, ReadingsOfRealClocks) {
  // A real reading formats as its count and unit, whatever the count is.
  std::string const text = fmt::format("{}", orvel::steady_clock::now());
  std::string const suffix = "ns since epoch";
  // Strictly greater, so that at least one character of the count is left for stoll, and fatal,
  // because the subtractions below would wrap round on a shorter text.
  ASSERT_GT(text.size(), suffix.size());
  EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
  // stoll stops at the first character that is not part of a number, so a digit separator or stray
  // character in the count would give a different value or text when streamed again, and the
  // comparison would fail.
  EXPECT_EQ(text, streamed(steady_point(nanoseconds(std::stoll(
                      text.substr(0, text.size() - suffix.size()))))));
}

}  // namespace
