// The comparison checks every value type's tests share: each asks every
// operator in both orders against one expected answer, so that a table row
// states a case once. The value types' tests are built as C++17 and as
// C++20, where a == b also considers b == a and a != b considers
// !(a == b) and !(b == a): a rewritten candidate that is ambiguous, or
// that picks another function and gives another answer, shows in the same
// calls. Where the types have C++20's <=>, expect_order asks it too, in
// both orders, against the same answer.
#ifndef ZARVO_TEST_SUPPORT_COMPARISONS_HPP
#define ZARVO_TEST_SUPPORT_COMPARISONS_HPP

#include <zarvo/detail/three_way.hpp>

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#ifdef ZARVO_ORVEL_THREE_WAY_COMPARISON
#include <compare>
#include <concepts>
#endif

namespace zarvo_test {

// Checks a == b, b == a, a != b and b != a against equal.
template <class A, class B>
void expect_equality(A const& a, B const& b, bool equal) {
  EXPECT_EQ(a == b, equal);
  EXPECT_EQ(b == a, equal);
  EXPECT_EQ(a != b, !equal);
  EXPECT_EQ(b != a, !equal);
}

// order: -1 for a before b, 0 for equivalent, 1 for a after b. For types
// ordered by < alone (categories, codes, conditions): the equality and
// a < b and b < a.
template <class A, class B>
void expect_order_by_less(A const& a, B const& b, int order) {
  expect_equality(a, b, order == 0);
  bool const a_first = order < 0;
  bool const b_first = order > 0;
  EXPECT_EQ(a < b, a_first);
  EXPECT_EQ(b < a, b_first);
}

// a <=> b and b <=> a against order.
template <class A, class B>
void expect_three_way(A const& a, B const& b, int order) {
#ifdef ZARVO_ORVEL_THREE_WAY_COMPARISON
  auto const ab = a <=> b;
  auto const ba = b <=> a;
  EXPECT_EQ(ab < 0, order < 0);
  EXPECT_EQ(ab == 0, order == 0);
  EXPECT_EQ(ab > 0, order > 0);
  EXPECT_EQ(ba<0, order> 0);
  EXPECT_EQ(ba == 0, order == 0);
  EXPECT_EQ(ba > 0, order < 0);
#else
  (void)a;
  (void)b;
  (void)order;
#endif
}

// The same for types with all six operators (and, from C++20 on, <=>),
// each in both orders.
template <class A, class B>
void expect_order(A const& a, B const& b, int order) {
  expect_order_by_less(a, b, order);
  EXPECT_EQ(a > b, order > 0);
  EXPECT_EQ(b > a, order < 0);
  EXPECT_EQ(a <= b, order <= 0);
  EXPECT_EQ(b <= a, order >= 0);
  EXPECT_EQ(a >= b, order >= 0);
  EXPECT_EQ(b >= a, order <= 0);
  expect_three_way(a, b, order);
}

// --- Well-formed, unambiguous, bool: for static_assert ---------------------
// An ambiguous or missing operator is a substitution failure here, so the
// detection answers false and the assertion names the pair.

template <class A, class B, class = void>
struct equality_is_bool : std::false_type {};
template <class A, class B>
struct equality_is_bool<
    A, B,
    typename std::enable_if<
        std::is_same<decltype(std::declval<A>() == std::declval<B>()),
                     bool>::value &&
        std::is_same<decltype(std::declval<A>() != std::declval<B>()),
                     bool>::value>::type> : std::true_type {};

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
  return equality_is_bool<A const&, B const&>::value &&
         equality_is_bool<B const&, A const&>::value &&
         equality_is_bool<A&, B&>::value && equality_is_bool<B&, A&>::value &&
         equality_is_bool<A&, B const&>::value &&
         equality_is_bool<B&, A const&>::value;
}
template <class A, class B>
constexpr bool ordering_both_ways() {
  return ordering_is_bool<A const&, B const&>::value &&
         ordering_is_bool<B const&, A const&>::value &&
         ordering_is_bool<A&, B&>::value && ordering_is_bool<B&, A&>::value;
}

#ifdef ZARVO_ORVEL_THREE_WAY_COMPARISON
// a <=> b in both orders, constant and modifiable, well-formed and
// unambiguous, each of the category Ordering.
template <class A, class B, class Ordering>
constexpr bool three_way_both_ways() {
  return requires(A const& ca, B const& cb, A& a, B& b) {
    { ca <=> cb } -> std::same_as<Ordering>;
    { cb <=> ca } -> std::same_as<Ordering>;
    { a <=> b } -> std::same_as<Ordering>;
    { b <=> a } -> std::same_as<Ordering>;
    { a <=> cb } -> std::same_as<Ordering>;
    { b <=> ca } -> std::same_as<Ordering>;
  };
}

template <class A, class B>
constexpr bool has_three_way() {
  return requires(A const& a, B const& b) { a <=> b; };
}
#endif

template <class A, class B, class = void>
struct has_less : std::false_type {};
template <class A, class B>
struct has_less<A, B, decltype(void(std::declval<A>() < std::declval<B>()))>
    : std::true_type {};

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_COMPARISONS_HPP
