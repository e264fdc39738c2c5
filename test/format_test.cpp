// std::format of time values and error codes: the text and the options of
// the fmt formatters, through the standard's format strings checked at
// compile time, std::vformat, std::format_to_n into a short buffer, width
// and precision from arguments, and std::format_error for options that do
// not fit. Where fmt is found the same calls go through fmt as well, and
// both must give the same text.
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/format.hpp>

#include <gtest/gtest.h>

#ifndef ZARVO_ORVEL_STD_FORMAT
#error "this test is built only where <format> gives the formatters"
#endif

#include <cerrno>
#include <cstring>
#include <format>
#include <string>
#include <string_view>

#if ZARVO_TEST_WITH_FMT
#include <zarvo/orvel/fmt.hpp>

#include <fmt/format.h>
#endif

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

// One format string applied to one value at run time by each formatter.
struct formatted {
  std::string by_std;
  std::string by_fmt;  // empty without fmt
};

// std::vformat of values, a format string checked only at run time.
template <class... T>
std::string vformat_of(std::string_view spec, T const&... values) {
  return std::vformat(spec, std::make_format_args(values...));
}

template <class... T>
formatted format_both(std::string_view spec, T const&... values) {
  formatted f;
  f.by_std = vformat_of(spec, values...);
#if ZARVO_TEST_WITH_FMT
  f.by_fmt = fmt::format(fmt::runtime(spec), values...);
#endif
  return f;
}

struct text_case {
  char const* spec;
  formatted result;
  std::string expected;
};

void expect_texts(text_case const* begin, text_case const* end) {
  for (text_case const* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->spec);
    EXPECT_EQ(c->result.by_std, c->expected);
#if ZARVO_TEST_WITH_FMT
    EXPECT_EQ(c->result.by_fmt, c->expected);
#endif
  }
}

TEST(StdFormat, TextsOfEveryValue) {
  process_times<long long> const times{20000000, 10000000, 0};
  orvel::process_cpu_clock::duration const triple(times);
  text_case const cases[] = {
      {"{}", format_both("{}", nanoseconds(-5)), "-5ns"},
      {"{}", format_both("{}", orvel::microseconds(7)), "7us"},
      {"{}", format_both("{}", milliseconds(1500)), "1500ms"},
      {"{}", format_both("{}", orvel::minutes(3)), "3min"},
      {"{}", format_both("{}", orvel::hours(4)), "4h"},
      {"{}", format_both("{}", duration<int, ratio<86400>>(1)), "1d"},
      {"{}", format_both("{}", duration<int, ratio<2>>(5)), "5[2]s"},
      {"{}", format_both("{}", duration<int, ratio<60, 100>>(2)), "2[3/5]s"},
      {"{}", format_both("{}", duration<double>(1.5)), "1.5s"},
      {"{}", format_both("{}", duration<double, zarvo::nano>(1.0 / 3)),
       "0.333333ns"},
      {"{}", format_both("{}", duration<double, zarvo::micro>(1234567)),
       "1.23457e+06us"},
      {"{}", format_both("{}", steady_point(nanoseconds(5))),
       "5ns since epoch"},
      {"{}", format_both("{}", times), "{20000000;10000000;0}"},
      {"{}", format_both("{}", triple), "{20000000;10000000;0}ns"},
      {"{}",
       format_both("{}",
                   orvel::thread_times{nanoseconds(31000), nanoseconds(30000)}),
       "{31000ns;30000ns}"},
      {"{}", format_both("{}", error_code(22, system_category())), "system:22"},
      {"{}", format_both("{}", error_condition(zarvo::system::errc::io_error)),
       "generic:" + std::to_string(EIO)},
  };
  expect_texts(std::begin(cases), std::end(cases));
}

TEST(StdFormat, FillAlignWidthPrecision) {
  using steady_seconds =
      orvel::time_point<orvel::steady_clock, duration<double>>;
  text_case const cases[] = {
      {"{:>8.2}", format_both("{:>8.2}", duration<double>(1.5)), "   1.50s"},
      {"{:8}", format_both("{:8}", seconds(3)), "3s      "},
      {"{:*^9}", format_both("{:*^9}", seconds(3)), "***3s****"},
      {"{:>2}", format_both("{:>2}", seconds(100)), "100s"},
      {"{:.0}", format_both("{:.0}", duration<double>(2.75)), "3s"},
      {"{:.3}", format_both("{:.3}", duration<float>(0.5f)), "0.500s"},
      {"{:\xC3\xA9>4}", format_both("{:\xC3\xA9>4}", seconds(3)),
       "\xC3\xA9\xC3\xA9"
       "3s"},
      {"{:>18}", format_both("{:>18}", steady_point(nanoseconds(5))),
       "   5ns since epoch"},
      {"{:.1}", format_both("{:.1}", steady_seconds(duration<double>(1.26))),
       "1.3s since epoch"},
      {"{:.1}", format_both("{:.1}", process_times<double>{0.5, 0.26, 0.0}),
       "{0.5;0.3;0.0}"},
      {"{:_>9}", format_both("{:_>9}", process_times<int>{1, 2, 3}),
       "__{1;2;3}"},
      {"{:-^12}",
       format_both("{:-^12}", error_condition(22, generic_category())),
       "-generic:22-"},
      // Width and precision from arguments, by position or in turn.
      {"{:>{}}", format_both("{:>{}}", seconds(3), 5), "   3s"},
      {"{:.{}}", format_both("{:.{}}", duration<double>(1.0 / 3), 2), "0.33s"},
      {"{0:>{1}.{2}}",
       format_both("{0:>{1}.{2}}", duration<double>(0.26), 8, 1), "    0.3s"},
      {"{:^{}.{}}", format_both("{:^{}.{}}", duration<double>(1), 9u, 1LL),
       "  1.0s   "},
  };
  expect_texts(std::begin(cases), std::end(cases));
}

// Format strings the compiler checks: parse runs as a constant expression.
TEST(StdFormat, CheckedFormatStrings) {
  EXPECT_EQ(std::format("{:>8.2}", duration<double>(1.5)), "   1.50s");
  EXPECT_EQ(std::format("{:*^12}", seconds(3)), "*****3s*****");
  EXPECT_EQ(std::format("{} and {:>{}}", milliseconds(1), seconds(2), 4),
            "1ms and   2s");
  EXPECT_EQ(std::format("{:.{}}", duration<double, zarvo::milli>(2.0 / 3), 3),
            "0.667ms");
  EXPECT_EQ(std::format("[{:<14}]", error_code(22, system_category())),
            "[system:22     ]");
}

// format_to_n writes no more than it is given room for and reports the
// whole length; the bytes past the room stay as they were.
TEST(StdFormat, FormatToNIntoAShortBuffer) {
  // "{:>10}" of 1 s is "        1s".
  struct {
    std::size_t room;
    std::string written;
  } const cases[] = {
      {0, ""},
      {4, "    "},         // cut in the fill
      {9, "        1"},    // cut in the value
      {10, "        1s"},  // exactly the room
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.room);
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    auto const result = std::format_to_n(
        buffer, static_cast<std::ptrdiff_t>(c.room), "{:>10}", seconds(1));
    EXPECT_EQ(result.size, 10);
    EXPECT_EQ(result.out, buffer + c.room);
    EXPECT_EQ(std::string(buffer, c.room), c.written);
    EXPECT_EQ(std::string(buffer + c.room, sizeof buffer - c.room),
              std::string(sizeof buffer - c.room, '#'));
  }
  // A floating count and a triple, cut.
  char buffer[5];
  auto const floating = std::format_to_n(buffer, sizeof buffer, "{:.3}",
                                         duration<double>(1.0 / 3));
  EXPECT_EQ(floating.size, 6);
  EXPECT_EQ(std::string(buffer, sizeof buffer), "0.333");
  auto const triple = std::format_to_n(buffer, sizeof buffer, "{}",
                                       process_times<int>{10, 20, 30});
  EXPECT_EQ(triple.size, 10);
  EXPECT_EQ(std::string(buffer, sizeof buffer), "{10;2");
}

// Each format is wrong for its value; std::vformat checks it at run time,
// where it must throw rather than print something.
TEST(StdFormat, RefusesOptionsThatDoNotFit) {
  struct {
    char const* spec;
    std::string (*format)(char const*);
  } const cases[] = {
      {"{:.2}", [](char const* s) { return vformat_of(s, seconds(1)); }},
      {"{:.2}", [](char const* s) { return vformat_of(s, error_code()); }},
      {"{:.2}", [](char const* s) { return vformat_of(s, steady_point()); }},
      {"{:.2}",
       [](char const* s) { return vformat_of(s, process_times<int>()); }},
      {"{:%H}", [](char const* s) { return vformat_of(s, seconds(1)); }},
      {"{:x}", [](char const* s) { return vformat_of(s, seconds(1)); }},
      {"{:.}",
       [](char const* s) { return vformat_of(s, duration<double>(1)); }},
      {"{:{<5}", [](char const* s) { return vformat_of(s, seconds(1)); }},
      {"{:{}}",
       [](char const* s) { return vformat_of(s, seconds(1), "wide"); }},
      {"{:{}}", [](char const* s) { return vformat_of(s, seconds(1), -3); }},
      {"{:{}}", [](char const* s) { return vformat_of(s, seconds(1), 3.0); }},
      {"{:{}}", [](char const* s) { return vformat_of(s, seconds(1)); }},
      // Automatic and manual argument numbers do not mix.
      {"{0:{}}", [](char const* s) { return vformat_of(s, seconds(1), 3); }},
      {"{:99999999999}",
       [](char const* s) { return vformat_of(s, seconds(1)); }},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.spec);
    EXPECT_THROW(c.format(c.spec), std::format_error);
  }
  // The control: the same calls with options that fit.
  EXPECT_EQ(vformat_of("{:.2}", duration<double>(1)), "1.00s");
  EXPECT_EQ(vformat_of("{:{}}", seconds(1), 3), "1s ");
  EXPECT_EQ(vformat_of("{0:{1}}", seconds(1), 3), "1s ");
}

TEST(StdFormat, ReadingsOfRealClocks) {
  std::string const text = std::format("{}", orvel::steady_clock::now());
  std::string const suffix = "ns since epoch";
  ASSERT_GT(text.size(), suffix.size());
  EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
  EXPECT_EQ(text,
            std::format("{}", steady_point(nanoseconds(std::stoll(text.substr(
                                  0, text.size() - suffix.size()))))));
}

}  // namespace
