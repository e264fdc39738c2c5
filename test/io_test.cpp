// Printing with <<: durations with their unit, time points, the triple of
// the process clock, error codes, and the stream's formatting applied to the
// value as a whole.
#include <zarvo/orvel/io.hpp>
#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/stopwatch.hpp>
#include <zarvo/orvel/system_clocks.hpp>
#include <zarvo/orvel/thread_clock.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

namespace {

namespace orvel = zarvo::orvel;
using orvel::duration;
using orvel::process_times;
using zarvo::ratio;
using zarvo::system::error_code;
using zarvo::system::error_condition;
using zarvo::system::generic_category;
using zarvo::system::system_category;

// A new stream for each value means default flags, width and precision, so no case can affect the
// next.
template <class T>
std::string text(T const& value) {
  std::ostringstream os;
  os << value;
  return os.str();
}

template <class T>
std::wstring wide_text(T const& value) {
  std::wostringstream os;
  os << value;
  return os.str();
}

// The text is produced while the table is being built, so check only compares strings and one
// table can hold values of many types.
struct print_case {
  std::string printed;
  char const* expected;
};

// N is deduced from the array, so a table can grow without a count to update. The trace names the
// failing row, and EXPECT_EQ lets the remaining rows run.
template <std::size_t N>
void check(print_case const (&cases)[N]) {
  for (print_case const& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.printed, c.expected);
  }
}

TEST(Print, DurationsCarryTheirUnit) {
  // LLONG_MIN is the row to keep: its magnitude does not fit in a long long, so printing a sign
  // and then the negated count would overflow.
  print_case const cases[] = {
      {text(orvel::nanoseconds(1500)), "1500ns"},
      {text(orvel::microseconds(-3)), "-3us"},
      {text(orvel::milliseconds(0)), "0ms"},
      {text(orvel::seconds(59)), "59s"},
      {text(orvel::minutes(2)), "2min"},
      {text(orvel::hours(-1)), "-1h"},
      {text(duration<long long, ratio<86400>>(7)), "7d"},
      {text(orvel::nanoseconds(LLONG_MIN)), "-9223372036854775808ns"},
      {text(duration<int, zarvo::milli>(12)), "12ms"},
      // An unreduced period prints as the unit it reduces to.
      {text(duration<long long, ratio<1000, 1000>>(3)), "3s"},
      {text(duration<long long, ratio<2, 2000>>(3)), "3ms"},
  };
  check(cases);
}

TEST(Print, OtherPeriodsPrintInSeconds) {
  // A period without a unit of its own prints in brackets, in lowest terms: 3/6000 becomes
  // [1/2000]. A whole number of seconds drops the denominator, and 120 stays [120]s rather than
  // turning into two minutes.
  print_case const cases[] = {
      {text(duration<long long, ratio<1, 30>>(2)), "2[1/30]s"},
      {text(duration<long long, ratio<2, 3>>(-4)), "-4[2/3]s"},
      {text(duration<long long, ratio<2>>(5)), "5[2]s"},
      {text(duration<long long, ratio<1, 100>>(9)), "9[1/100]s"},
      {text(duration<long long, ratio<120>>(1)), "1[120]s"},
      {text(duration<long long, ratio<3, 6000>>(1)), "1[1/2000]s"},
  };
  check(cases);
}

TEST(Print, FloatingCountsFollowTheStream) {
  std::ostringstream fixed;
  // fixed and setprecision stay set on the stream, so they govern both values. 0.125 is exact in
  // binary and lies halfway between 0.12 and 0.13; the expected text takes the even digit, 0.12.
  fixed << std::fixed << std::setprecision(2) << duration<double>(1.5) << ' '
        << duration<double, zarvo::milli>(0.125);
  print_case const cases[] = {
      {text(duration<double>(1.5)), "1.5s"},
      {text(duration<double, zarvo::micro>(-0.25)), "-0.25us"},
      {fixed.str(), "1.50s 0.12ms"},
  };
  check(cases);
}

TEST(Print, TimePointsSinceTheirEpoch) {
  // The unit comes from the time point's own duration, not from its clock: the thread_clock point
  // held in milliseconds prints 42ms. One second from from_time_t is 1000000000ns.
  print_case const cases[] = {
      {text(orvel::system_clock::time_point()), "0ns since epoch"},
      {text(orvel::system_clock::from_time_t(1)), "1000000000ns since epoch"},
      {text(orvel::steady_clock::time_point(orvel::nanoseconds(-5))),
       "-5ns since epoch"},
      {text(orvel::time_point<orvel::thread_clock, orvel::milliseconds>(
           orvel::milliseconds(42))),
       "42ms since epoch"},
      {text(orvel::process_cpu_clock::time_point(
           orvel::process_cpu_clock::duration(
               orvel::process_cpu_clock::times(3, 2, 1)))),
       "{3;2;1}ns since epoch"},
  };
  check(cases);
}

TEST(Print, ProcessTimesAsRealUserSystem) {
  using times = process_times<long long>;
  // Where the unit goes depends on the type. A triple of plain numbers has none, a duration whose
  // count is a triple has one after the brace, and a triple of durations has one on each member.
  print_case const cases[] = {
      {text(times()), "{0;0;0}"},
      {text(times(5000000000, 450000000, 100000000)),
       "{5000000000;450000000;100000000}"},
      {text(times(-1, LLONG_MAX, LLONG_MIN)),
       "{-1;9223372036854775807;-9223372036854775808}"},
      {text(orvel::process_cpu_clock::duration(times(20, 10, 0))),
       "{20;10;0}ns"},
      {text(duration<times, zarvo::milli>(times(1, 2, 3))), "{1;2;3}ms"},
      {text(process_times<orvel::milliseconds>(orvel::milliseconds(1),
                                               orvel::milliseconds(2),
                                               orvel::milliseconds(3))),
       "{1ms;2ms;3ms}"},
      {text(process_times<double>(0.5, 0.25, 0)), "{0.5;0.25;0}"},
  };
  check(cases);
}

// What the two stopwatches read: a cpu_times and a thread_times, each member
// a duration with its unit.
TEST(Print, StopwatchTimesAsTheirMembers) {
  using orvel::nanoseconds;
  // The members are durations, so each carries its own ns, unlike the process clock's duration,
  // which prints the unit once after the brace.
  print_case const cases[] = {
      {text(orvel::cpu_times(nanoseconds(3), nanoseconds(2), nanoseconds(1))),
       "{3ns;2ns;1ns}"},
      {text(orvel::thread_times()), "{0ns;0ns}"},
      {text(orvel::thread_times{nanoseconds(1500000000),
                                nanoseconds(980000000)}),
       "{1500000000ns;980000000ns}"},
      {text(orvel::thread_times{nanoseconds(LLONG_MIN), nanoseconds(-1)}),
       "{-9223372036854775808ns;-1ns}"},
  };
  check(cases);
}

TEST(Print, ErrorCodesAsCategoryAndValue) {
  // A default error_code belongs to the system category and a default error_condition to the
  // generic one, so two zero values print differently. The last row shows system value 22 mapping
  // to the same value in the generic category.
  print_case const cases[] = {
      {text(error_code()), "system:0"},
      {text(error_code(22, system_category())), "system:22"},
      {text(error_code(-1, generic_category())), "generic:-1"},
      {text(error_condition()), "generic:0"},
      {text(error_condition(5, system_category())), "system:5"},
      {text(error_code(22, system_category()).default_error_condition()),
       "generic:22"},
  };
  check(cases);
}

// The width pads the whole value, not its count alone; the flags, the fill
// and the stream's state are kept.
TEST(Print, WidthAppliesToTheWholeValue) {
  // Each width minus the length of the text gives the padding: 15ms has 4 characters in 8, so 4
  // spaces; {1;2;3} has 7 in 12, so 5 dots; system:22 has 9 in 10, so 1 dot. 7ns has no setw and
  // shows that no width is left over. The fill and alignment last until changed.
  std::ostringstream os;
  os << '|' << std::setw(8) << orvel::milliseconds(15) << '|' << std::left
     << std::setw(8) << orvel::seconds(2) << '|' << std::right
     << std::setfill('.') << std::setw(12) << process_times<long long>(1, 2, 3)
     << '|' << std::setw(10) << error_code(22, system_category()) << '|'
     << orvel::nanoseconds(7) << '|' << std::setw(13)
     << orvel::thread_times{orvel::nanoseconds(4), orvel::nanoseconds(5)}
     << '|';
  EXPECT_EQ(os.str(),
            "|    15ms|2s      |.....{1;2;3}|.system:22|7ns|....{4ns;5ns}|");
  // The width was used up by the value, as for a number.
  EXPECT_EQ(os.width(), 0);

  std::ostringstream flags;
  // showpos and hex reach the count and not the unit: 3 prints as +3, and 255 as ff followed
  // directly by ns.
  flags << std::showpos << orvel::seconds(3) << ' ' << std::hex
        << std::noshowpos << orvel::nanoseconds(255);
  EXPECT_EQ(flags.str(), "+3s ffns");
}

// The digits come out as the stream's locale writes them.
struct grouping : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  // The string holds the character with value 3, not the digit '3'. It means groups of three from
  // the right, and the last entry repeats, so 1234567 becomes 1,234,567.
  std::string do_grouping() const override { return "\3"; }
};

TEST(Print, CountsFollowTheStreamsLocale) {
  std::ostringstream os;
  // The locale takes ownership of the facet and deletes it with the last locale that uses it, so
  // there is no delete here. grouping inherits the id of numpunct<char> and therefore replaces
  // that facet.
  os.imbue(std::locale(os.getloc(), new grouping));
  os << orvel::nanoseconds(1234567) << ' '
     << process_times<long long>(1000, 2, 3) << ' '
     << orvel::thread_times{orvel::nanoseconds(12345), orvel::nanoseconds(6)};
  EXPECT_EQ(os.str(), "1,234,567ns {1,000;2;3} {12,345ns;6ns}");
}

TEST(Print, WideStreams) {
  // The expected texts match the narrow ones character for character, including the units and
  // category names, which must be widened for this stream.
  EXPECT_EQ(wide_text(orvel::milliseconds(5)), L"5ms");
  EXPECT_EQ(wide_text(duration<long long, ratio<1, 30>>(2)), L"2[1/30]s");
  EXPECT_EQ(wide_text(process_times<long long>(1, 2, 3)), L"{1;2;3}");
  EXPECT_EQ(wide_text(orvel::steady_clock::time_point()), L"0ns since epoch");
  EXPECT_EQ(wide_text(error_code(22, system_category())), L"system:22");
  EXPECT_EQ(wide_text(orvel::thread_times{orvel::nanoseconds(1),
                                          orvel::nanoseconds(2)}),
            L"{1ns;2ns}");
}

// A stream that has failed writes nothing, as for any value.
TEST(Print, FailedStreamStaysFailed) {
  std::ostringstream os;
  // The bit is set before anything is written, so an empty string proves that none of the three
  // values got through, not even a brace or a unit.
  os.setstate(std::ios_base::badbit);
  os << orvel::milliseconds(5) << process_times<long long>(1, 2, 3)
     << orvel::thread_times();
  EXPECT_EQ(os.str(), "");
  EXPECT_TRUE(os.bad());
}

}  // namespace
