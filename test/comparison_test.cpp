// Every comparison of the library's value types, built once as C++17 and
// once as C++20. From C++20 on, a == b also considers b == a, and a != b
// considers !(a == b) and !(b == a): a set of operators that was
// unambiguous before can become ambiguous, or pick another function and
// give another answer. Each case is asked in both orders and with every
// operator, and must give the same, expected, answer in both builds.
#include <zarvo/orvel/duration.hpp>
#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/system_clocks.hpp>
#include <zarvo/orvel/time_point.hpp>
#include <zarvo/system/error_code.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "support/test_categories.hpp"

#ifndef ZARVO_COMPARISON_SUITE
#error "ZARVO_COMPARISON_SUITE names the suite after the language mode"
#endif

namespace {

namespace orvel = zarvo::orvel;
using zarvo::system::error_category;
using zarvo::system::error_code;
using zarvo::system::error_condition;
using zarvo::system::generic_category;
using zarvo::system::system_category;

// --- Well-formed, unambiguous, bool: checked at compile time --------------
// An ambiguous or missing operator is a substitution failure here, so the
// detection answers false and the assertion names the pair.

template <class A, class B, class = void>
struct equality_is_bool : std::false_type {};
// The partial specialization wins only when both == and != compile and each gives exactly bool;
// otherwise the void default leaves the primary template's false. A result that merely converts to
// bool counts as false too, so a false answer here does not by itself mean that the operator is
// missing.
template <class A, class B>
struct equality_is_bool<
    A, B,
    typename std::enable_if<
        std::is_same<decltype(std::declval<A>() == std::declval<B>()),
                     bool>::value &&
        std::is_same<decltype(std::declval<A>() != std::declval<B>()),
                     bool>::value>::type> : std::true_type {};

// All four operators must pass together, so one missing operator makes the whole answer false.
// That is strict enough for a positive assertion but too weak for a negative one, which is why the
// negative ordering checks below use has_less.
template <class A, class B, class = void>
struct ordering_is_bool : std::false_type {};
template <class A, class B>
struct ordering_is_bool<
    A, B,
    typename std::enable_if<
        std::is_same<decltype(std::declval<A>() < std::declval<B>()),
                     bool>::value &&
        std::is_same<decltype(std::declval<A>() > std::declval<B>()),
                     bool>::value &&
        std::is_same<decltype(std::declval<A>() <= std::declval<B>()),
                     bool>::value &&
        std::is_same<decltype(std::declval<A>() >= std::declval<B>()),
                     bool>::value>::type> : std::true_type {};

// Both orders, for constant and for modifiable operands: a modifiable one
// is where a rewritten candidate can match as well as the written one.
template <class A, class B>
constexpr bool equality_both_ways() {
  // std::declval keeps the reference it is given, so A& stands for a modifiable lvalue and A
  // const& for a constant one. The last two pairs mix them, modifiable on the left and constant on
  // the right, where a member operator lacking const would match differently once its operands are
  // swapped.
  return equality_is_bool<A const&, B const&>::value &&
         equality_is_bool<B const&, A const&>::value &&
         equality_is_bool<A&, B&>::value && equality_is_bool<B&, A&>::value &&
         equality_is_bool<A&, B const&>::value &&
         equality_is_bool<B&, A const&>::value;
}
// As equality_both_ways, but without the mixed pairs of a modifiable and a constant operand.
template <class A, class B>
constexpr bool ordering_both_ways() {
  return ordering_is_bool<A const&, B const&>::value &&
         ordering_is_bool<B const&, A const&>::value &&
         ordering_is_bool<A&, B&>::value && ordering_is_bool<B&, A&>::value;
}

// Asks only whether a < b compiles, whatever it returns; casting the result to void matches the
// default third parameter. Negated, it says that there is no < at all, where a negated
// ordering_is_bool would also hold if just one of the four operators were absent.
template <class A, class B, class = void>
struct has_less : std::false_type {};
template <class A, class B>
struct has_less<A, B, decltype(void(std::declval<A>() < std::declval<B>()))>
    : std::true_type {};

// The traits only form references through std::declval in unevaluated operands, so a category type
// can be asked about without making an object of it.
static_assert(equality_both_ways<error_category, error_category>(), "");
// The error types are asked for < alone, which is also the one ordering operator the tests below
// use on them; expect_order needs all six operators and so does not fit them.
static_assert(has_less<error_category, error_category>::value, "");
static_assert(equality_both_ways<error_code, error_code>(), "");
static_assert(has_less<error_code, error_code>::value, "");
static_assert(equality_both_ways<error_condition, error_condition>(), "");
static_assert(has_less<error_condition, error_condition>::value, "");
static_assert(equality_both_ways<error_code, error_condition>(), "");
// Codes and conditions have no order between them.
static_assert(!has_less<error_code, error_condition>::value, "");
// Asked in both orders, because a < declared for one order would leave the other assertion true.
static_assert(!has_less<error_condition, error_code>::value, "");

using int_ms = orvel::duration<int, zarvo::milli>;
using double_s = orvel::duration<double>;
using thirds = orvel::duration<long long, zarvo::ratio<1, 3>>;
static_assert(equality_both_ways<orvel::seconds, orvel::milliseconds>(), "");
static_assert(ordering_both_ways<orvel::seconds, orvel::milliseconds>(), "");
// An int count against a long long one: the comparison has to widen the count as well as change
// the unit.
static_assert(equality_both_ways<int_ms, orvel::nanoseconds>(), "");
static_assert(ordering_both_ways<int_ms, orvel::nanoseconds>(), "");
static_assert(equality_both_ways<double_s, orvel::microseconds>(), "");
static_assert(ordering_both_ways<double_s, orvel::microseconds>(), "");
// A third of a second is no whole number of seconds, so neither operand's own type could serve as
// the common one if it were seconds; the common unit has to be the third.
static_assert(equality_both_ways<thirds, orvel::seconds>(), "");
static_assert(ordering_both_ways<thirds, orvel::seconds>(), "");

using wall_ns = orvel::system_clock::time_point;
using wall_s = orvel::time_point<orvel::system_clock, orvel::seconds>;
using steady_ms = orvel::time_point<orvel::steady_clock, orvel::milliseconds>;
static_assert(equality_both_ways<wall_ns, wall_s>(), "");
static_assert(ordering_both_ways<wall_ns, wall_s>(), "");
static_assert(equality_both_ways<orvel::steady_clock::time_point, steady_ms>(),
              "");
static_assert(ordering_both_ways<orvel::steady_clock::time_point, steady_ms>(),
              "");
// Readings of different clocks stay apart.
static_assert(
    !equality_is_bool<wall_ns, orvel::steady_clock::time_point>::value, "");
// The same separation for <, and with differing units, so that no conversion between durations
// lets two clocks meet.
static_assert(!has_less<wall_ns, steady_ms>::value, "");

using times_ll = orvel::process_times<long long>;
using times_d = orvel::process_times<double>;
using cpu_ns = orvel::process_cpu_clock::duration;
// The two triples differ only in the type of their counts, which makes the operands different
// types and the swapped order a call of its own.
static_assert(equality_both_ways<times_ll, times_d>(), "");
static_assert(ordering_both_ways<times_ll, times_d>(), "");
static_assert(equality_both_ways<cpu_ns, cpu_ns>(), "");
static_assert(ordering_both_ways<cpu_ns, cpu_ns>(), "");
static_assert(equality_both_ways<orvel::process_cpu_clock::time_point,
                                 orvel::process_cpu_clock::time_point>(),
              "");

// Constant expressions stay constant expressions.
static_assert(orvel::seconds(1) == orvel::milliseconds(1000), "");
// The swapped order is asked separately, since in C++17 it needs an operator that accepts the
// operands this way round.
static_assert(orvel::milliseconds(1000) == orvel::seconds(1), "");
static_assert(orvel::seconds(1) != orvel::milliseconds(999), "");
static_assert(orvel::milliseconds(999) < orvel::seconds(1), "");
static_assert(wall_s(orvel::seconds(2)) ==
                  wall_ns(orvel::nanoseconds(2000000000)),
              "");

// --- Answers: both orders, every operator --------------------------------

// Checks a == b, b == a, a != b and b != a against equal.
template <class A, class B>
void expect_equality(A const& a, B const& b, bool equal) {
  // EXPECT_EQ records a failure and goes on, so one call reports which of the four forms disagree.
  EXPECT_EQ(a == b, equal);
  EXPECT_EQ(b == a, equal);
  EXPECT_EQ(a != b, !equal);
  EXPECT_EQ(b != a, !equal);
}

// order: -1 for a before b, 0 for equivalent, 1 for a after b. Checks all
// six operators in both orders.
template <class A, class B>
void expect_order(A const& a, B const& b, int order) {
  // Each expectation is derived from the sign of order. With -1, a < b, b > a, a <= b and b >= a
  // must be true, and the other four ordering checks and both forms of == false.
  expect_equality(a, b, order == 0);
  EXPECT_EQ(a < b, order < 0);
  // b is a variable, not a template, so despite the spacing these are two macro arguments: b < a
  // and order > 0.
  EXPECT_EQ(b<a, order> 0);
  EXPECT_EQ(a > b, order > 0);
  EXPECT_EQ(b > a, order < 0);
  EXPECT_EQ(a <= b, order <= 0);
  EXPECT_EQ(b <= a, order >= 0);
  EXPECT_EQ(a >= b, order >= 0);
  EXPECT_EQ(b >= a, order <= 0);
}

// Anonymous categories (id 0), identified by their address.
class anonymous_category final : public error_category {
 public:
  anonymous_category() noexcept : error_category(0) {}
  // Two objects of this class give the same name and message, so a comparison by text would
  // wrongly call them equal and fail the "two anonymous" case.
  char const* name() const noexcept override { return "anonymous"; }
  std::string message(int) const override { return "anonymous"; }
};

// Its codes 1 mean the generic EINVAL: only the code's side says so.
class code_side_category final : public error_category {
 public:
  code_side_category() noexcept : error_category(0) {}
  char const* name() const noexcept override { return "code-side"; }
  std::string message(int) const override { return "code-side"; }
  // Replaces the overload that asks the code's category. The declaration hides the other
  // equivalent overload by name within this class, but calls through error_category still reach
  // both.
  bool equivalent(int code,
                  error_condition const& condition) const noexcept override {
    // Code 1 against the generic EINVAL gives true; code 2 fails the first test, which the
    // "denies" case relies on.
    return code == 1 && condition.value() == EINVAL &&
           condition.category() == generic_category();
  }
};

// Its condition 2 takes in the system EBUSY: only the condition's side
// says so.
class condition_side_category final : public error_category {
 public:
  condition_side_category() noexcept : error_category(0) {}
  char const* name() const noexcept override { return "condition-side"; }
  std::string message(int) const override { return "condition-side"; }
  // The overload for the opposite question: here the category owns the condition's number and is
  // handed the whole code.
  bool equivalent(error_code const& code,
                  int condition) const noexcept override {
    // The system EBUSY against condition 2 gives true, and against condition 3 false. The category
    // is tested as well as the value, so an EBUSY of another category does not match.
    return condition == 2 && code.value() == EBUSY &&
           code.category() == system_category();
  }
};

// The suite name is a macro that is expanded before TEST builds its names from it, so the two
// builds register these tests under different suites.
TEST(ZARVO_COMPARISON_SUITE, Categories) {
  anonymous_category const first;
  // Which of the two objects has the lower address is not fixed, so the expected order is computed
  // at run time. std::less gives a total order of pointers, where a plain < on unrelated objects
  // is unspecified.
  anonymous_category const second;
  zarvo_test::system_twin_category const twin;
  // Categories with an id come before those without; the generic id is the
  // greater of the two built-in ones.
  bool const first_before_second =
      std::less<error_category const*>()(&first, &second);
  // The rows hold references because an anonymous category is its address: a copy would be a
  // different category.
  struct {
    char const* what;
    error_category const& a;
    error_category const& b;
    int order;
  } const cases[] = {
      {"generic, generic", generic_category(), generic_category(), 0},
      {"system, generic", system_category(), generic_category(), -1},
      {"system, its twin by id", system_category(), twin, 0},
      {"twin, generic", twin, generic_category(), -1},
      {"generic, anonymous", generic_category(), first, -1},
      {"anonymous, itself", first, first, 0},
      {"two anonymous", first, second, first_before_second ? -1 : 1},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    expect_equality(c.a, c.b, c.order == 0);
    EXPECT_EQ(c.a < c.b, c.order < 0);
    // For an order of 0 this and the line above both expect false, so equal categories must not
    // come before each other.
    EXPECT_EQ(c.b<c.a, c.order> 0);
  }
}

TEST(ZARVO_COMPARISON_SUITE, CodesAndConditionsAmongThemselves) {
  zarvo_test::system_twin_category const twin;
  // A row keeps values and categories apart so that the loop can build both codes and conditions
  // from it. Where the order depends on errno numbers, as with EIO and EINVAL, it is computed
  // rather than assumed.
  struct {
    char const* what;
    int a_value;
    error_category const& a_category;
    int b_value;
    error_category const& b_category;
    int order;
  } const cases[] = {
      {"same value and category", EINVAL, system_category(), EINVAL,
       system_category(), 0},
      {"lower value first", EIO, system_category(), EINVAL, system_category(),
       EIO < EINVAL ? -1 : 1},
      {"category before value", 99, system_category(), 1, generic_category(),
       -1},
      {"same value, other category", EINVAL, generic_category(), EINVAL,
       system_category(), 1},
      {"twin by id", 5, twin, 5, system_category(), 0},
      {"negative values", -2, generic_category(), -1, generic_category(), -1},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    error_code const ca(c.a_value, c.a_category);
    error_code const cb(c.b_value, c.b_category);
    expect_equality(ca, cb, c.order == 0);
    EXPECT_EQ(ca < cb, c.order < 0);
    EXPECT_EQ(cb<ca, c.order> 0);
    // Conditions built from the same numbers must sort as the codes do: 99 in the system category
    // comes before 1 in the generic one for both types.
    error_condition const na(c.a_value, c.a_category);
    error_condition const nb(c.b_value, c.b_category);
    expect_equality(na, nb, c.order == 0);
    EXPECT_EQ(na < nb, c.order < 0);
    EXPECT_EQ(nb<na, c.order> 0);
  }
}

TEST(ZARVO_COMPARISON_SUITE, CodeAgainstCondition) {
  // Declared before the table, whose codes and conditions are built from these objects.
  code_side_category const code_side;
  condition_side_category const condition_side;
  struct {
    char const* what;
    error_code code;
    error_condition condition;
    bool equal;
  } const cases[] = {
      {"system EINVAL means generic EINVAL",
       error_code(EINVAL, system_category()),
       error_condition(EINVAL, generic_category()), true},
      {"system EINVAL is itself", error_code(EINVAL, system_category()),
       error_condition(EINVAL, system_category()), true},
      {"system EINVAL is not generic EIO",
       error_code(EINVAL, system_category()),
       error_condition(EIO, generic_category()), false},
      {"generic EINVAL is not system EINVAL",
       error_code(EINVAL, generic_category()),
       error_condition(EINVAL, system_category()), false},
      {"only the code's category knows", error_code(1, code_side),
       error_condition(EINVAL, generic_category()), true},
      {"the code's category denies", error_code(2, code_side),
       error_condition(EINVAL, generic_category()), false},
      {"only the condition's category knows",
       error_code(EBUSY, system_category()), error_condition(2, condition_side),
       true},
      {"the condition's category denies", error_code(EBUSY, system_category()),
       error_condition(3, condition_side), false},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    // Either category's equivalent can make the pair equal. For code 1 the code's category says
    // yes; for condition 2 the condition's does. Swapping the operands must not change the answer,
    // though swapping the categories may: the system EINVAL equals the generic condition, but the
    // generic EINVAL does not equal the system one.
    expect_equality(c.code, c.condition, c.equal);
  }
}

TEST(ZARVO_COMPARISON_SUITE, DurationsOfMixedPeriodsAndCounts) {
  expect_order(orvel::seconds(1), orvel::milliseconds(1000), 0);
  expect_order(orvel::seconds(1), orvel::milliseconds(1001), -1);
  // One second before zero is -1000 ms, which is later than -1001 ms, so the greater magnitude is
  // the lesser value.
  expect_order(orvel::seconds(-1), orvel::milliseconds(-1001), 1);
  expect_order(int_ms(1), orvel::nanoseconds(1000000), 0);
  // -3 ms is -3000000 ns, one nanosecond below the other side; cutting the nanoseconds to whole
  // milliseconds would give -2 and hide how close they are.
  expect_order(int_ms(-3), orvel::nanoseconds(-2999999), -1);
  // 0.5 is exact in binary, so equality with a floating-point count can be expected here.
  expect_order(double_s(0.5), orvel::microseconds(500000), 0);
  expect_order(double_s(0.5), orvel::microseconds(499999), 1);
  // A third of a second is no whole number of milliseconds.
  expect_order(thirds(1), orvel::milliseconds(333), 1);
  expect_order(thirds(3), orvel::seconds(1), 0);
  expect_order(orvel::minutes(2), orvel::seconds(120), 0);
  expect_order(orvel::hours(1), orvel::minutes(61), -1);
}

TEST(ZARVO_COMPARISON_SUITE, TimePointsOfOneClock) {
  expect_order(wall_s(orvel::seconds(2)),
               wall_ns(orvel::nanoseconds(2000000000)), 0);
  // -2 s is -2000000000 ns, one nanosecond earlier than the right side.
  expect_order(wall_s(orvel::seconds(-2)),
               wall_ns(orvel::nanoseconds(-1999999999)), -1);
  // 5 ms is 5000000 ns, so the left side is later by one nanosecond; compared in milliseconds the
  // two would look equal.
  expect_order(orvel::steady_clock::time_point(orvel::nanoseconds(5000001)),
               steady_ms(orvel::milliseconds(5)), 1);
  // Default-constructed points both stand at the clock's epoch, whatever their unit.
  expect_order(wall_ns(), wall_s(), 0);
}

TEST(ZARVO_COMPARISON_SUITE, ProcessTimeTriples) {
  // Ordered by real time, then user, then system.
  expect_order(times_ll(1, 2, 3), times_d(1.0, 2.0, 3.0), 0);
  // Real and user times tie, so 3 against 3.5 decides; converting the double to an integer would
  // make the triples equal.
  expect_order(times_ll(1, 2, 3), times_d(1.0, 2.0, 3.5), -1);
  // The real time settles it, 2 against 1, although both later members are smaller.
  expect_order(times_ll(2, 0, 0), times_d(1.0, 9.0, 9.0), 1);
  // The real times tie and user time decides, 3 against 2, before the system times are looked at.
  expect_order(times_ll(1, 3, 0), times_d(1.0, 2.0, 9.0), 1);
  expect_order(cpu_ns(times_ll(4, 5, 6)), cpu_ns(times_ll(4, 5, 6)), 0);
  // User time 5 against 6 decides, although the system time 6 is greater than 0.
  expect_order(cpu_ns(times_ll(4, 5, 6)), cpu_ns(times_ll(4, 6, 0)), -1);
  using cpu_point = orvel::process_cpu_clock::time_point;
  expect_equality(cpu_point(cpu_ns(times_ll(7, 8, 9))),
                  cpu_point(cpu_ns(times_ll(7, 8, 9))), true);
  // Only the last member differs, so an equality that skipped the system time would fail here.
  expect_equality(cpu_point(cpu_ns(times_ll(7, 8, 9))),
                  cpu_point(cpu_ns(times_ll(7, 8, 10))), false);
}

}  // namespace
