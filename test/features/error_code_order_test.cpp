// What a user of the standard error codes expects of ours beyond equality:
// a default code and condition that mean "no failure" and match each other,
// an order that agrees with == so that codes can key a map, and clearing a
// condition.
#include <zarvo/orvel/io.hpp>  // so that failures print the values
#include <zarvo/system/error_code.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using zarvo::system::error_category;
using zarvo::system::error_code;
using zarvo::system::error_condition;
using zarvo::system::generic_category;
using zarvo::system::system_category;

class id_category final : public error_category {
 public:
  explicit id_category(unsigned long long id) noexcept : error_category(id) {}
  char const* name() const noexcept override { return "id"; }
  std::string message(int) const override { return "id"; }
};

// A code defaults to 0 in the system category, as after clear(); a
// condition to 0 in the generic one, the category of portable conditions,
// which is also what the system category maps 0 to. So a default code, its
// condition and a default condition all mean the same.
TEST(ErrorDefaults, CodeAndConditionMeanNoFailure) {
  error_code const code;
  error_condition const condition;
  EXPECT_EQ(&code.category(), &system_category());
  EXPECT_EQ(&condition.category(), &generic_category());
  EXPECT_FALSE(code.failed());
  EXPECT_FALSE(condition.failed());
  EXPECT_FALSE(code);
  EXPECT_FALSE(condition);
  EXPECT_TRUE(code == condition);
  EXPECT_TRUE(condition == code);
  EXPECT_TRUE(code.default_error_condition() == condition);

  error_code cleared(EINVAL, generic_category());
  cleared.clear();
  EXPECT_EQ(cleared, code);
}

TEST(ErrorDefaults, ClearingAConditionGivesTheDefault) {
  error_condition c(EIO, system_category());
  ASSERT_TRUE(c.failed());
  c.clear();
  EXPECT_EQ(c.value(), 0);
  EXPECT_EQ(&c.category(), &generic_category());
  EXPECT_FALSE(c.failed());
  EXPECT_EQ(c, error_condition());
}

// One table of categories in the order they must sort: those with an id by
// id, then those without one. Every pair is checked against that order, and
// the order against ==.
TEST(ErrorOrder, CategoriesSortByIdThenWithoutId) {
  id_category const low(1);
  id_category const high(0xFFFFFFFFFFFFFFFFULL);
  id_category const no_id_a(0);
  id_category const no_id_b(0);
  id_category const foreign_system(0x8FAFD21E25C5E09BULL);
  bool const a_first = std::less<error_category const*>()(&no_id_a, &no_id_b);

  struct entry {
    char const* name;
    error_category const& cat;
    int rank;  // equal ranks are equal categories
  };
  entry const entries[] = {
      {"id 1", low, 0},
      {"system", system_category(), 1},
      {"foreign system id", foreign_system, 1},
      {"generic", generic_category(), 2},  // 0xB2AB... above 0x8FAF...
      {"id max", high, 3},
      {"no id a", no_id_a, a_first ? 4 : 5},
      {"no id b", no_id_b, a_first ? 5 : 4},
  };
  for (entry const& x : entries) {
    for (entry const& y : entries) {
      SCOPED_TRACE(testing::Message() << x.name << " vs " << y.name);
      EXPECT_EQ(x.cat < y.cat, x.rank < y.rank);
      EXPECT_EQ(x.cat == y.cat, x.rank == y.rank);
    }
  }
}

TEST(ErrorOrder, CodesSortByCategoryThenValue) {
  id_category const foreign_system(0x8FAFD21E25C5E09BULL);
  struct {
    error_code a;
    error_code b;
    int order;
  } const cases[] = {
      {error_code(5, system_category()), error_code(5, system_category()), 0},
      {error_code(4, system_category()), error_code(5, system_category()), -1},
      {error_code(-1, system_category()), error_code(0, system_category()), -1},
      // The category decides before the value.
      {error_code(99, system_category()), error_code(1, generic_category()),
       -1},
      {error_code(1, generic_category()), error_code(99, system_category()), 1},
      // A category equal by id orders as the same category.
      {error_code(5, foreign_system), error_code(5, system_category()), 0},
      {error_code(6, foreign_system), error_code(5, system_category()), 1},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
    EXPECT_EQ(c.a < c.b, c.order < 0);
    EXPECT_EQ(c.b<c.a, c.order> 0);
    EXPECT_EQ(c.a == c.b, c.order == 0);

    error_condition const ca(c.a.value(), c.a.category());
    error_condition const cb(c.b.value(), c.b.category());
    EXPECT_EQ(ca < cb, c.order < 0);
    EXPECT_EQ(cb<ca, c.order> 0);
    EXPECT_EQ(ca == cb, c.order == 0);
  }
}

// Codes key an ordered container, and codes equal by category id land on
// the same key.
TEST(ErrorOrder, CodesKeyAMap) {
  id_category const foreign_system(0x8FAFD21E25C5E09BULL);
  std::map<error_code, int> seen;
  std::vector<error_code> const codes = {
      error_code(EIO, system_category()),
      error_code(EIO, generic_category()),
      error_code(EINVAL, system_category()),
      error_code(EIO, foreign_system),
      error_code(),
      error_code(0, system_category()),
  };
  for (error_code const& c : codes) ++seen[c];
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ((seen[error_code(EIO, system_category())]), 2);
  EXPECT_EQ((seen[error_code()]), 2);
  EXPECT_EQ((seen[error_code(EIO, generic_category())]), 1);

  std::set<error_condition> conditions = {
      error_condition(), error_condition(0, generic_category()),
      error_condition(EIO, generic_category())};
  EXPECT_EQ(conditions.size(), 2u);
}

}  // namespace
