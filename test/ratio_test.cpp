// Ratio arithmetic and comparisons as standard code uses them: exact results
// in lowest terms, sums and differences near the edge of intmax_t, and
// comparisons that a naive cross-multiplication would get wrong.
#include <zarvo/ratio.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

namespace {

using zarvo::ratio;
constexpr std::intmax_t big = INTMAX_MAX;
// Two odd numbers near INTMAX_MAX / 3 with no factor 3 or 5, so that the
// ratios below are in lowest terms as written.
constexpr std::intmax_t p = 2000000000000000003;
constexpr std::intmax_t q = 3000000000000000017;

struct term_case {
  char const* what;
  std::intmax_t num;
  std::intmax_t den;
  std::intmax_t expected_num;
  std::intmax_t expected_den;
};

template <class R>
constexpr term_case terms(char const* what, std::intmax_t n, std::intmax_t d) {
  return {what, R::num, R::den, n, d};
}

TEST(RatioArithmetic, ResultsInLowestTerms) {
  using zarvo::ratio_add;
  using zarvo::ratio_divide;
  using zarvo::ratio_multiply;
  using zarvo::ratio_subtract;
  term_case const cases[] = {
      terms<ratio_add<ratio<1, 3>, ratio<1, 6>>>("1/3 + 1/6", 1, 2),
      terms<ratio_add<ratio<1, 2>, ratio<-1, 2>>>("1/2 + -1/2", 0, 1),
      terms<ratio_add<ratio<-7, 10>, ratio<1, 15>>>("-7/10 + 1/15", -19, 30),
      terms<ratio_subtract<ratio<1, 3>, ratio<1, 2>>>("1/3 - 1/2", -1, 6),
      terms<ratio_subtract<ratio<5>, ratio<5>>>("5 - 5", 0, 1),
      terms<ratio_subtract<ratio<0>, ratio<2, -4>>>("0 - 2/-4", 1, 2),
      // Large denominators with a large common factor: the least common
      // denominator fits although their product would not.
      terms<ratio_add<ratio<1, big / 7>, ratio<1, big>>>("1/(M/7) + 1/M", 8,
                                                         big),
      terms<ratio_subtract<ratio<big, 2>, ratio<big - 1, 2>>>("M/2 - (M-1)/2",
                                                              1, 2),
      terms<ratio_add<ratio<big - 1>, ratio<1>>>("(M-1) + 1", big, 1),
      terms<ratio_subtract<ratio<-big + 1>, ratio<1>>>("-(M-1) - 1", -big, 1),
      // Results that fit although the terms on the way do not: common
      // factors of the numerators and of the denominators come out first.
      terms<ratio_add<ratio<big, 2>, ratio<big, 2>>>("M/2 + M/2", big, 1),
      terms<ratio_subtract<ratio<big, 2>, ratio<-big, 2>>>("M/2 - -M/2", big,
                                                           1),
      terms<ratio_add<ratio<-big, 2>, ratio<-big, 2>>>("-M/2 + -M/2", -big, 1),
      terms<ratio_add<ratio<1, 2 * p>, ratio<(p - 3) / 2, 3 * p>>>(
          "1/(2P) + ((P-3)/2)/(3P)", 1, 6),
      terms<ratio_subtract<ratio<1, 2 * p>, ratio<-(p - 3) / 2, 3 * p>>>(
          "1/(2P) - -((P-3)/2)/(3P)", 1, 6),
      terms<ratio_subtract<ratio<-1, 2 * p>, ratio<(p - 3) / 2, 3 * p>>>(
          "-1/(2P) - ((P-3)/2)/(3P)", -1, 6),
      // a/(2Q) + c/(3Q) with 3a + 2c = 5Q: the numerator over 6Q needs more
      // than 64 bits before Q cancels.
      terms<ratio_add<ratio<q - 4, 2 * q>, ratio<q + 6, 3 * q>>>(
          "(Q-4)/(2Q) + (Q+6)/(3Q)", 5, 6),
      terms<ratio_subtract<ratio<q - 4, 2 * q>, ratio<-(q + 6), 3 * q>>>(
          "(Q-4)/(2Q) - -(Q+6)/(3Q)", 5, 6),
      terms<ratio_subtract<ratio<-(q - 4), 2 * q>, ratio<q + 6, 3 * q>>>(
          "-(Q-4)/(2Q) - (Q+6)/(3Q)", -5, 6),
      terms<ratio_add<ratio<big, big - 1>, ratio<-1, big - 1>>>(
          "M/(M-1) + -1/(M-1)", 1, 1),
      terms<ratio_add<ratio<0>, ratio<-big, big - 1>>>("0 + -M/(M-1)", -big,
                                                       big - 1),
      terms<ratio_add<ratio<big - 1, big>, ratio<1, big>>>("(M-1)/M + 1/M", 1,
                                                           1),
      terms<ratio_multiply<ratio<2, 3>, ratio<9, 4>>>("2/3 * 9/4", 3, 2),
      terms<ratio_multiply<ratio<big, 2>, ratio<2, big>>>("M/2 * 2/M", 1, 1),
      terms<ratio_divide<ratio<1, 1000>, ratio<1, 1000000000>>>("milli / nano",
                                                                1000000, 1),
      terms<ratio_divide<ratio<-3, 4>, ratio<3, -8>>>("-3/4 / 3/-8", 2, 1),
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.num, c.expected_num);
    EXPECT_EQ(c.den, c.expected_den);
  }
}

// Results are the reduced types themselves, so they compare with
// std::is_same as standard code expects.
static_assert(std::is_same<zarvo::ratio_add<ratio<1, 4>, ratio<1, 4>>,
                           ratio<1, 2>>::value,
              "");
static_assert(std::is_same<zarvo::ratio_subtract<ratio<3, 4>, ratio<1, 4>>,
                           ratio<1, 2>>::value,
              "");

struct order_case {
  char const* what;
  bool equal, not_equal, less, less_equal, greater, greater_equal;
  int expected;  // -1: left is smaller, 0: equal, 1: left is larger
};

template <class A, class B>
constexpr order_case order(char const* what, int expected) {
  return {what,
          zarvo::ratio_equal_v<A, B>,
          zarvo::ratio_not_equal_v<A, B>,
          zarvo::ratio_less_v<A, B>,
          zarvo::ratio_less_equal_v<A, B>,
          zarvo::ratio_greater_v<A, B>,
          zarvo::ratio_greater_equal_v<A, B>,
          expected};
}

TEST(RatioComparison, AllSixAgreeWithTheOrder) {
  order_case const cases[] = {
      order<ratio<1, 3>, ratio<1, 2>>("1/3 vs 1/2", -1),
      order<ratio<1, 2>, ratio<2, 4>>("1/2 vs 2/4", 0),
      order<ratio<-1, 2>, ratio<1, 3>>("-1/2 vs 1/3", -1),
      order<ratio<-1, 2>, ratio<-1, 3>>("-1/2 vs -1/3", -1),
      order<ratio<-7, 2>, ratio<-7, 3>>("-7/2 vs -7/3", -1),
      order<ratio<0>, ratio<-1, big>>("0 vs -1/M", 1),
      order<ratio<5>, ratio<5>>("5 vs 5", 0),
      order<ratio<1000>, zarvo::kilo>("1000 vs kilo", 0),
      // Equal whole parts and fractions that differ only far down: products
      // of these terms overflow intmax_t many times over.
      order<ratio<big, big - 1>, ratio<big - 1, big - 2>>(
          "M/(M-1) vs (M-1)/(M-2)", -1),
      order<ratio<big - 1, big>, ratio<big - 2, big - 1>>(
          "(M-1)/M vs (M-2)/(M-1)", 1),
      order<ratio<-big, big - 1>, ratio<-(big - 1), big - 2>>(
          "-M/(M-1) vs -(M-1)/(M-2)", 1),
      order<ratio<big>, ratio<big - 1>>("M vs M-1", 1),
      order<ratio<1, big>, ratio<1, big - 1>>("1/M vs 1/(M-1)", -1),
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.equal, c.expected == 0);
    EXPECT_EQ(c.not_equal, c.expected != 0);
    EXPECT_EQ(c.less, c.expected < 0);
    EXPECT_EQ(c.less_equal, c.expected <= 0);
    EXPECT_EQ(c.greater, c.expected > 0);
    EXPECT_EQ(c.greater_equal, c.expected >= 0);
  }
}

// The comparison templates are integral constants, so they work with tag
// dispatch and std::conjunction as the standard ones do.
static_assert(std::is_base_of<std::true_type,
                              zarvo::ratio_less<ratio<1>, ratio<2>>>::value,
              "");
static_assert(std::is_base_of<std::false_type,
                              zarvo::ratio_equal<ratio<1>, ratio<2>>>::value,
              "");

TEST(RatioPrefixes, EverySiPrefixIntmaxHolds) {
  term_case const cases[] = {
      terms<zarvo::atto>("atto", 1, 1000000000000000000),
      terms<zarvo::femto>("femto", 1, 1000000000000000),
      terms<zarvo::pico>("pico", 1, 1000000000000),
      terms<zarvo::nano>("nano", 1, 1000000000),
      terms<zarvo::micro>("micro", 1, 1000000),
      terms<zarvo::milli>("milli", 1, 1000),
      terms<zarvo::centi>("centi", 1, 100),
      terms<zarvo::deci>("deci", 1, 10),
      terms<zarvo::deca>("deca", 10, 1),
      terms<zarvo::hecto>("hecto", 100, 1),
      terms<zarvo::kilo>("kilo", 1000, 1),
      terms<zarvo::mega>("mega", 1000000, 1),
      terms<zarvo::giga>("giga", 1000000000, 1),
      terms<zarvo::tera>("tera", 1000000000000, 1),
      terms<zarvo::peta>("peta", 1000000000000000, 1),
      terms<zarvo::exa>("exa", 1000000000000000000, 1),
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.num, c.expected_num);
    EXPECT_EQ(c.den, c.expected_den);
  }
}

}  // namespace
