// Printing where <zarvo/orvel/io.hpp> comes late, or not at all. Without it,
// `os << value` of a time value or an error code meets a deleted operator
// whose first line of error says to include it (test/must_not_compile/);
// this file holds what that operator must leave alone: a test of
// printability still answers no, a user's own operator is still chosen, and
// code written before the include prints with io.hpp once it is included.
#include <zarvo/orvel.hpp>

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

namespace {

namespace orvel = zarvo::orvel;
using orvel::nanoseconds;
using zarvo::system::error_code;
using zarvo::system::error_condition;

template <class T, class = void>
struct printable : std::false_type {};
template <class T>
struct printable<T, decltype(void(std::declval<std::ostream&>()
                                  << std::declval<T const&>()))>
    : std::true_type {};

// As GoogleTest's printers and fmt's ostream support ask it: no, before
// io.hpp, for every value it prints.
static_assert(!printable<orvel::milliseconds>::value, "");
static_assert(!printable<orvel::steady_clock::time_point>::value, "");
static_assert(!printable<orvel::process_times<long long>>::value, "");
static_assert(!printable<orvel::process_cpu_clock::duration>::value, "");
static_assert(!printable<orvel::cpu_times>::value, "");
static_assert(!printable<orvel::thread_times>::value, "");
static_assert(!printable<error_code>::value, "");
static_assert(!printable<error_condition>::value, "");

// A generic printer written before the include: its `<<` is looked up again
// where it is instantiated, which is after io.hpp.
template <class T>
std::string generic_text(T const& value) {
  std::ostringstream os;
  os << value;
  return os.str();
}

// A user's own way to print durations, through a conversion, as the deleted
// operator takes them: the user's operator, not a template, wins the tie.
struct in_words {
  in_words(nanoseconds d) : ns(d.count()) {}  // implicit on purpose
  long long ns;
};
std::ostream& operator<<(std::ostream& os, in_words const& w) {
  return os << w.ns << " nanoseconds";
}

std::string converted_text(nanoseconds d) {
  std::ostringstream os;
  os << d;
  return os.str();
}

// A user's operator for one type exactly.
std::ostream& operator<<(std::ostream& os, orvel::hours const& h) {
  return os << h.count() << " hours";
}

std::string hours_text(orvel::hours h) {
  std::ostringstream os;
  os << h;
  return os.str();
}

}  // namespace

#include <zarvo/orvel/io.hpp>

namespace {

static_assert(printable<orvel::microseconds>::value, "");
static_assert(printable<orvel::system_clock::time_point>::value, "");
static_assert(printable<orvel::process_times<int>>::value, "");
static_assert(printable<orvel::thread_times const>::value, "");

TEST(PrintIncludeOrder, UsersOwnOperatorsStillWin) {
  EXPECT_EQ(converted_text(nanoseconds(5)), "5 nanoseconds");
  EXPECT_EQ(hours_text(orvel::hours(2)), "2 hours");
}

TEST(PrintIncludeOrder, CodeWrittenBeforeTheIncludePrintsWithIt) {
  EXPECT_EQ(generic_text(orvel::milliseconds(1500)), "1500ms");
  EXPECT_EQ(generic_text(orvel::thread_times{nanoseconds(1), nanoseconds(2)}),
            "{1ns;2ns}");
  EXPECT_EQ(generic_text(orvel::cpu_times()), "{0ns;0ns;0ns}");
  EXPECT_EQ(generic_text(error_code()), "system:0");
  // After the include, io.hpp's exact operator beats the user's conversion.
  EXPECT_EQ(generic_text(nanoseconds(5)), "5ns");
}

}  // namespace
