// error_code and error_condition over arbitrary values in the built-in
// categories and in categories of the fuzzer's own: one without an id that
// decides failure for itself, a second without an id, one that reuses the
// system category's id, and one with an id of its own. For every value and
// every pair the flags, the equalities and the portable mapping must say what
// the categories say.
//
// Input: up to four (category, value) pairs, one byte and four bytes each.
#include "fuzz_target.hpp"

#include <zarvo/system/error_code.hpp>

#include "support/test_categories.hpp"

#include <cstdint>

namespace {

using zarvo::system::error_category;
using zarvo::system::error_code;
using zarvo::system::error_condition;
using zarvo::system::generic_category;
using zarvo::system::system_category;

using zarvo_test::system_id;
using zarvo_test::system_twin_category;

// No id, so identified by its address; only negative values are failures.
class negative_fails_category final : public error_category {
 public:
  negative_fails_category() noexcept : error_category(0) {}
  char const* name() const noexcept override { return "negative-fails"; }
  std::string message(int) const override { return "negative-fails"; }
  bool failed(int ev) const noexcept override { return ev < 0; }
};

// No id either: a different object, so never equal to the one above.
class anonymous_category final : public error_category {
 public:
  anonymous_category() noexcept : error_category(0) {}
  char const* name() const noexcept override { return "anonymous"; }
  std::string message(int) const override { return "anonymous"; }
};

class own_id_category final : public error_category {
 public:
  own_id_category() noexcept : error_category(0x0123456789ABCDEFULL) {}
  char const* name() const noexcept override { return "own-id"; }
  std::string message(int) const override { return "own-id"; }
};

error_category const& pick(std::uint8_t selector) {
  static negative_fails_category const negative_fails;
  static anonymous_category const anonymous;
  static system_twin_category const system_twin;
  static own_id_category const own_id;
  switch (selector % 6) {
    case 0:
      return generic_category();
    case 1:
      return system_category();
    case 2:
      return negative_fails;
    case 3:
      return anonymous;
    case 4:
      return system_twin;
    default:
      return own_id;
  }
}

// Which categories are the same: equal ids, or for an id of 0 the same
// object. The twin shares the system category's id, nothing else is shared.
bool same_category(error_category const& a, error_category const& b) {
  auto const family = [](error_category const& c) -> void const* {
    return &c == &pick(4) ? &system_category() : &c;
  };
  return family(a) == family(b);
}

// What default_error_condition must give: the system category moves the
// values with a portable meaning to the generic one; every other category
// here keeps the value in itself.
error_condition expected_condition(int ev, error_category const& cat) {
  if (&cat == &system_category() &&
      zarvo::system::detail::is_generic_value(ev)) {
    return error_condition(ev, generic_category());
  }
  return error_condition(ev, cat);
}

struct item {
  int value;
  error_category const* cat;
};

void check_one(item const& it) {
  int const ev = it.value;
  error_category const& cat = *it.cat;

  error_code const code(ev, cat);
  FUZZ_CHECK(code.value() == ev && &code.category() == &cat)
      << cat.name() << " " << ev;
  FUZZ_CHECK(code.failed() == cat.failed(ev)) << cat.name() << " " << ev;
  FUZZ_CHECK(static_cast<bool>(code) == code.failed())
      << cat.name() << " " << ev;

  error_code assigned;
  assigned.assign(ev, cat);
  FUZZ_CHECK(assigned.value() == ev && &assigned.category() == &cat &&
             assigned.failed() == cat.failed(ev))
      << cat.name() << " " << ev;

  error_condition const cond(ev, cat);
  FUZZ_CHECK(cond.value() == ev && &cond.category() == &cat)
      << cat.name() << " " << ev;
  FUZZ_CHECK(cond.failed() == cat.failed(ev) &&
             static_cast<bool>(cond) == cond.failed())
      << cat.name() << " " << ev;
  error_condition assigned_cond;
  assigned_cond.assign(ev, cat);
  FUZZ_CHECK(assigned_cond.value() == ev && &assigned_cond.category() == &cat &&
             assigned_cond.failed() == cat.failed(ev))
      << cat.name() << " " << ev;

  // Cleared is 0 in the system category, not failed, whatever came before;
  // the same as a default-built code.
  error_code cleared = code;
  cleared.clear();
  FUZZ_CHECK(cleared.value() == 0 &&
             &cleared.category() == &system_category() && !cleared.failed() &&
             !cleared)
      << cat.name() << " " << ev;
  FUZZ_CHECK(cleared == error_code()) << cat.name() << " " << ev;

  // Reflexive, and a copy is the same code.
  error_code const copy = code;
  FUZZ_CHECK(code == code && copy == code && !(copy != code) &&
             copy.failed() == code.failed())
      << cat.name() << " " << ev;
  FUZZ_CHECK(cond == cond && !(cond != cond)) << cat.name() << " " << ev;

  // The portable mapping.
  error_condition const mapped = code.default_error_condition();
  error_condition const expected = expected_condition(ev, cat);
  FUZZ_CHECK(mapped.value() == ev && &mapped.category() == &expected.category())
      << cat.name() << " " << ev << " mapped to " << mapped.category().name()
      << " " << mapped.value() << ", expected " << expected.category().name();
  FUZZ_CHECK(mapped == cat.default_error_condition(ev))
      << cat.name() << " " << ev;
  FUZZ_CHECK(mapped.failed() == mapped.category().failed(ev))
      << cat.name() << " " << ev;
  // A code always means its own portable condition.
  FUZZ_CHECK(code == mapped && mapped == code) << cat.name() << " " << ev;
}

void check_pair(item const& a, item const& b) {
  error_code const ca(a.value, *a.cat);
  error_code const cb(b.value, *b.cat);
  error_condition const na(a.value, *a.cat);
  error_condition const nb(b.value, *b.cat);

  bool const cats_equal = same_category(*a.cat, *b.cat);
  bool const equal = a.value == b.value && cats_equal;
  char const* const an = a.cat->name();
  char const* const bn = b.cat->name();

  FUZZ_CHECK((*a.cat == *b.cat) == cats_equal &&
             (*b.cat == *a.cat) == cats_equal &&
             (*a.cat != *b.cat) == !cats_equal)
      << an << " vs " << bn;
  FUZZ_CHECK((ca == cb) == equal && (cb == ca) == equal &&
             (ca != cb) == !equal && (cb != ca) == !equal)
      << an << " " << a.value << " vs " << bn << " " << b.value;
  FUZZ_CHECK((na == nb) == equal && (nb == na) == equal &&
             (na != nb) == !equal && (nb != na) == !equal)
      << an << " " << a.value << " vs " << bn << " " << b.value;

  // A code means a condition when its category maps it there, or when the
  // condition's category takes the code as its own value. Neither test
  // category redefines equivalence, so that is the whole rule.
  bool const means = expected_condition(a.value, *a.cat) == nb ||
                     (same_category(*b.cat, *a.cat) && a.value == b.value);
  FUZZ_CHECK((ca == nb) == means && (nb == ca) == means &&
             (ca != nb) == !means && (nb != ca) == !means)
      << an << " code " << a.value << " vs " << bn << " condition " << b.value
      << ", expected " << (means ? "equal" : "unequal");
}

}  // namespace

int run_one(std::uint8_t const* data, std::size_t size) {
  fuzz::input in(data, size);
  item items[4];
  for (item& it : items) {
    it.cat = &pick(in.take<std::uint8_t>());
    it.value = in.take<std::int32_t>();
  }
  // Defaults: no failure, in their documented categories.
  FUZZ_CHECK(error_code().value() == 0 &&
             &error_code().category() == &system_category() &&
             !error_code().failed());
  FUZZ_CHECK(error_condition().value() == 0 &&
             &error_condition().category() == &generic_category() &&
             !error_condition().failed());

  for (item const& a : items) {
    check_one(a);
    for (item const& b : items) check_pair(a, b);
  }
  return 0;
}
