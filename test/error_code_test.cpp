// Error codes, conditions and the two built-in categories. The fake platform
// stands in for strerror, so the message paths can be counted and can be
// made to meet a platform without a text.
#include <zarvo/orvel/detail/system.hpp>
#include <zarvo/system/error_code.hpp>

#include "fake/fake_platform.hpp"
#include "support/fake_platform_test.hpp"
#include "support/test_categories.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

namespace {

namespace orvel = zarvo::orvel;
namespace zsys = zarvo::system;
using zsys::error_category;
using zsys::error_code;
using zsys::error_condition;
using zsys::generic_category;
using zsys::system_category;

using zarvo_test::system_id;
using zarvo_test::system_twin_category;
constexpr unsigned long long generic_id = 0xB2AB117A257EDF0DULL;

// A category of the test's own, with whatever id it is given.
class plain_category final : public error_category {
 public:
  explicit plain_category(unsigned long long id) noexcept
      : error_category(id) {}
  char const* name() const noexcept override { return "plain"; }
  std::string message(int ev) const override {
    return "plain " + std::to_string(ev);
  }
};

// Counts how often it is asked whether a value is a failure, and calls only
// negative values failures, so that an answer taken from anywhere but this
// category shows.
class counting_category final : public error_category {
 public:
  counting_category() noexcept : error_category(0) {}
  char const* name() const noexcept override { return "counting"; }
  std::string message(int) const override { return "counting"; }
  bool failed(int ev) const noexcept override {
    ++failed_calls;
    return ev < 0;
  }
  mutable int failed_calls = 0;
};

// message(int) throws; the default bounded message must absorb it.
class throwing_category final : public error_category {
 public:
  throwing_category() noexcept : error_category(0) {}
  char const* name() const noexcept override { return "throwing"; }
  std::string message(int ev) const override {
    ++message_calls;
    if (ev % 2 == 0) throw std::runtime_error("no text");
    throw 42;  // not even a standard exception
  }
  mutable int message_calls = 0;
};

// Takes its text from the built-in message function but keeps the default
// bounded message of error_category.
class delegating_category final : public error_category {
 public:
  delegating_category() noexcept : error_category(0) {}
  char const* name() const noexcept override { return "delegating"; }
  std::string message(int ev) const override {
    return zsys::detail::generic_error_category_message(ev);
  }
};

using ErrorCodeTest = zarvo_test::fake_platform_test;

// --- Categories
// ---------------------------------------------------------------

TEST(Category, Names) {
  EXPECT_STREQ(generic_category().name(), "generic");
  EXPECT_STREQ(system_category().name(), "system");
}

TEST(Category, EachAccessorReturnsOneObject) {
  EXPECT_EQ(&generic_category(), &generic_category());
  EXPECT_EQ(&system_category(), &system_category());
  EXPECT_NE(static_cast<void const*>(&generic_category()),
            static_cast<void const*>(&system_category()));
  EXPECT_NE(dynamic_cast<zsys::detail::generic_error_category const*>(
                &generic_category()),
            nullptr);
  EXPECT_NE(dynamic_cast<zsys::detail::system_error_category const*>(
                &system_category()),
            nullptr);
}

TEST(Category, IdentityByIdOrByAddress) {
  plain_category const foreign_system(system_id);
  plain_category const foreign_generic(generic_id);
  plain_category const other_id(0x1234);
  plain_category const no_id_1(0);
  plain_category const no_id_2(0);

  struct {
    char const* what;
    error_category const& a;
    error_category const& b;
    bool equal;
  } const cases[] = {
      {"system, system", system_category(), system_category(), true},
      {"generic, generic", generic_category(), generic_category(), true},
      {"generic, system", generic_category(), system_category(), false},
      {"foreign system id, system", foreign_system, system_category(), true},
      {"foreign system id, generic", foreign_system, generic_category(), false},
      {"foreign generic id, generic", foreign_generic, generic_category(),
       true},
      {"other id, system", other_id, system_category(), false},
      {"no id, itself", no_id_1, no_id_1, true},
      {"no id, another without id", no_id_1, no_id_2, false},
      {"no id, system", no_id_1, system_category(), false},
      {"no id, generic", no_id_1, generic_category(), false},
      {"no id, foreign system id", no_id_1, foreign_system, false},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
    EXPECT_EQ(c.b != c.a, !c.equal);
  }
}

// --- error_code -------------------------------------------------------------

TEST_F(ErrorCodeTest, ConstructionAndAssignSetTheFailedFlag) {
  struct {
    int value;
    error_category const& cat;
    bool failed;
  } const cases[] = {
      {0, system_category(), false},      {5, system_category(), true},
      {-1, system_category(), true},      {INT_MIN, system_category(), true},
      {INT_MAX, system_category(), true}, {0, generic_category(), false},
      {EINVAL, generic_category(), true},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " " << c.cat.name());
    error_code const made(c.value, c.cat);
    EXPECT_EQ(made.value(), c.value);
    EXPECT_EQ(&made.category(), &c.cat);
    EXPECT_EQ(made.failed(), c.failed);
    EXPECT_EQ(static_cast<bool>(made), c.failed);

    error_code assigned(EIO, generic_category());
    assigned.assign(c.value, c.cat);
    EXPECT_EQ(assigned.value(), c.value);
    EXPECT_EQ(&assigned.category(), &c.cat);
    EXPECT_EQ(assigned.failed(), c.failed);

    error_condition const cond(c.value, c.cat);
    EXPECT_EQ(cond.value(), c.value);
    EXPECT_EQ(&cond.category(), &c.cat);
    EXPECT_EQ(cond.failed(), c.failed);
  }
}

TEST_F(ErrorCodeTest, DefaultIsZeroInTheSystemCategory) {
  error_code const ec;
  EXPECT_EQ(ec.value(), 0);
  EXPECT_EQ(&ec.category(), &system_category());
  EXPECT_FALSE(ec.failed());
}

TEST_F(ErrorCodeTest, ClearAfterAssign) {
  error_code ec;
  ec.assign(22, generic_category());
  ASSERT_TRUE(ec.failed());
  ASSERT_EQ(&ec.category(), &generic_category());
  ec.clear();
  EXPECT_EQ(ec.value(), 0);
  EXPECT_FALSE(ec.failed());
  EXPECT_FALSE(static_cast<bool>(ec));
  EXPECT_EQ(&ec.category(), &system_category());
}

TEST_F(ErrorCodeTest, CategoryIsAlwaysAskedAboutFailure) {
  counting_category const cat;

  error_code ec(5, cat);
  EXPECT_EQ(cat.failed_calls, 1);
  EXPECT_FALSE(ec.failed()) << "the category, not the value, decides";

  ec.assign(-5, cat);
  EXPECT_EQ(cat.failed_calls, 2);
  EXPECT_TRUE(ec.failed());

  ec.assign(0, cat);
  EXPECT_EQ(cat.failed_calls, 3);
  EXPECT_FALSE(ec.failed());

  error_condition const cond(-1, cat);
  EXPECT_EQ(cat.failed_calls, 4);
  EXPECT_TRUE(cond.failed());

  // Copies carry the verdict; clear never asks.
  error_code copy = ec;
  copy.assign(-2, cat);
  EXPECT_EQ(cat.failed_calls, 5);
  error_code const second = copy;
  EXPECT_TRUE(second.failed());
  EXPECT_EQ(&second.category(), &cat);
  copy.clear();
  EXPECT_EQ(cat.failed_calls, 5);
  EXPECT_FALSE(copy.failed());
  EXPECT_EQ(&copy.category(), &system_category());

  // Even with a built-in id and the value 0, the object is asked.
  system_twin_category const odd;
  EXPECT_TRUE(error_code(0, odd).failed());
  EXPECT_TRUE(error_condition(0, odd).failed());
}

TEST_F(ErrorCodeTest, MessageIsThePlatformText) {
  static int const values[] = {EINVAL, ENOENT, 0, -1, 100000};
  for (int const v : values) {
    SCOPED_TRACE(v);
    std::string const expected = std::strerror(v);
    int const before = fake::calls().strerror;
    EXPECT_EQ(error_code(v, system_category()).message(), expected);
    EXPECT_EQ(error_code(v, generic_category()).message(), expected);
    EXPECT_EQ(system_category().message(v), expected);
    EXPECT_EQ(error_condition(v, generic_category()).message(), expected);
    EXPECT_EQ(fake::calls().strerror - before, 4);
  }
  // Through the code's own category, whatever it is.
  plain_category const plain(0);
  EXPECT_EQ(error_code(7, plain).message(), "plain 7");
}

TEST_F(ErrorCodeTest, MessageWhenThePlatformHasNoText) {
  fake::strerror_returns_null();
  EXPECT_EQ(system_category().message(EINVAL), "Unknown error");
  EXPECT_EQ(generic_category().message(EINVAL), "Unknown error");
  EXPECT_EQ(error_code(EINVAL, system_category()).message(), "Unknown error");
}

// --- Mapping to conditions
// ------------------------------------------------------

TEST_F(ErrorCodeTest, DefaultErrorCondition) {
  struct {
    int value;
    bool generic;  // whether the system category maps it to generic
  } const cases[] = {
      {0, true},          {EINVAL, true},   {EAGAIN, true}, {EWOULDBLOCK, true},
      {EPROTOTYPE, true}, {15, false},      {-1, false},    {1000, false},
      {INT_MIN, false},   {INT_MAX, false},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.value);
    error_condition const sys =
        system_category().default_error_condition(c.value);
    EXPECT_EQ(sys.value(), c.value);
    EXPECT_EQ(&sys.category(),
              c.generic ? &generic_category() : &system_category());
    EXPECT_EQ(sys.failed(), c.value != 0);

    // The generic category keeps every value to itself.
    error_condition const gen =
        generic_category().default_error_condition(c.value);
    EXPECT_EQ(gen.value(), c.value);
    EXPECT_EQ(&gen.category(), &generic_category());
    EXPECT_EQ(gen.failed(), c.value != 0);

    // And an error_code asks its own category.
    error_condition const via_code =
        error_code(c.value, system_category()).default_error_condition();
    EXPECT_EQ(&via_code.category(), &sys.category());
  }
}

// The portable names, spelled out here independently of the library's
// table; the numbers are whatever the platform that builds the test gives.
std::set<int> portable_values() {
  return {
      0,           EAFNOSUPPORT, EADDRINUSE,   EADDRNOTAVAIL, EISCONN,
      E2BIG,       EDOM,         EFAULT,       EBADF,         EBADMSG,
      EPIPE,       ECONNABORTED, EALREADY,     ECONNREFUSED,  ECONNRESET,
      EXDEV,       EDESTADDRREQ, EBUSY,        ENOTEMPTY,     ENOEXEC,
      EEXIST,      EFBIG,        ENAMETOOLONG, ENOSYS,        EHOSTUNREACH,
      EIDRM,       EILSEQ,       ENOTTY,       EINTR,         EINVAL,
      ESPIPE,      EIO,          EISDIR,       EMSGSIZE,      ENETDOWN,
      ENETRESET,   ENETUNREACH,  ENOBUFS,      ECHILD,        ENOLINK,
      ENOLCK,      ENODATA,      ENOMSG,       ENOPROTOOPT,   ENOSPC,
      ENOSR,       ENXIO,        ENODEV,       ENOENT,        ESRCH,
      ENOTDIR,     ENOTSOCK,     ENOSTR,       ENOTCONN,      ENOMEM,
      ENOTSUP,     ECANCELED,    EINPROGRESS,  EPERM,         EOPNOTSUPP,
      EWOULDBLOCK, EOWNERDEAD,   EACCES,       EPROTO,        EPROTONOSUPPORT,
      EROFS,       EDEADLK,      EAGAIN,       ERANGE,        ENOTRECOVERABLE,
      ETIME,       ETXTBSY,      ETIMEDOUT,    ENFILE,        EMFILE,
      EMLINK,      ELOOP,        EOVERFLOW,    EPROTOTYPE};
}

TEST(ErrorCodeGenericValue, EveryPortableNameAndNothingElse) {
  std::set<int> const portable = portable_values();
  for (int const v : portable) {
    SCOPED_TRACE(v);
    EXPECT_TRUE(zsys::detail::is_generic_value(v));
  }
  // Every value around the errno range, and the extremes.
  for (int v = -300; v <= 300; ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(zsys::detail::is_generic_value(v), portable.count(v) == 1);
  }
  EXPECT_FALSE(zsys::detail::is_generic_value(INT_MIN));
  EXPECT_FALSE(zsys::detail::is_generic_value(INT_MAX));
  EXPECT_FALSE(zsys::detail::is_generic_value(1000));
}

TEST(ErrorCodeGenericValue, PlatformSpecificNamesStaySystem) {
  static int const values[] = {
      ENOTBLK,   ESOCKTNOSUPPORT, EPFNOSUPPORT,
      ESHUTDOWN, ETOOMANYREFS,    EHOSTDOWN,
#ifdef EMULTIHOP
      EMULTIHOP,
#endif
  };
  std::set<int> const portable = portable_values();
  for (int const v : values) {
    SCOPED_TRACE(v);
    ASSERT_EQ(portable.count(v), 0u) << "shares a number with a portable name";
    EXPECT_FALSE(zsys::detail::is_generic_value(v));
    EXPECT_EQ(&system_category().default_error_condition(v).category(),
              &system_category());
  }
}

// --- Equivalence
// ------------------------------------------------------------------

TEST_F(ErrorCodeTest, EquivalentValueAndCondition) {
  plain_category const foreign_system(system_id);
  struct {
    char const* what;
    error_category const& cat;
    int code;
    error_condition condition;
    bool expected;
  } const cases[] = {
      {"system 22 ~ generic 22", system_category(), 22,
       error_condition(22, generic_category()), true},
      {"system 15 ~ generic 15", system_category(), 15,
       error_condition(15, generic_category()), false},
      {"system 15 ~ system 15", system_category(), 15,
       error_condition(15, system_category()), true},
      {"system 22 ~ system 22", system_category(), 22,
       error_condition(22, system_category()), false},
      {"system 22 ~ generic 23", system_category(), 22,
       error_condition(23, generic_category()), false},
      {"generic 22 ~ generic 22", generic_category(), 22,
       error_condition(22, generic_category()), true},
      {"generic 15 ~ generic 15", generic_category(), 15,
       error_condition(15, generic_category()), true},
      {"generic 22 ~ system 22", generic_category(), 22,
       error_condition(22, system_category()), false},
      {"system 1000 ~ foreign system 1000", system_category(), 1000,
       error_condition(1000, foreign_system), true},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.cat.equivalent(c.code, c.condition), c.expected);
  }
}

TEST_F(ErrorCodeTest, EquivalentCodeAndValue) {
  plain_category const foreign_system(system_id);
  struct {
    char const* what;
    error_category const& cat;
    error_code code;
    int condition;
    bool expected;
  } const cases[] = {
      {"system: system 22 ~ 22", system_category(),
       error_code(22, system_category()), 22, true},
      {"generic: system 22 ~ 22", generic_category(),
       error_code(22, system_category()), 22, false},
      {"system: system 22 ~ 23", system_category(),
       error_code(22, system_category()), 23, false},
      {"generic: generic 15 ~ 15", generic_category(),
       error_code(15, generic_category()), 15, true},
      {"system: foreign system 22 ~ 22", system_category(),
       error_code(22, foreign_system), 22, true},
      {"foreign system: system 22 ~ 22", foreign_system,
       error_code(22, system_category()), 22, true},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.cat.equivalent(c.code, c.condition), c.expected);
  }
}

TEST_F(ErrorCodeTest, ConditionEqualityIgnoresTheFailedFlag) {
  system_twin_category const odd;
  error_condition const a(0, odd);
  error_condition const b(0, system_category());
  ASSERT_NE(a.failed(), b.failed());
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(b == a);
  EXPECT_FALSE(error_condition(1, system_category()) ==
               error_condition(2, system_category()));
  EXPECT_FALSE(error_condition(1, system_category()) ==
               error_condition(1, generic_category()));
  EXPECT_TRUE(error_condition(1, system_category()) !=
              error_condition(1, generic_category()));
}

TEST_F(ErrorCodeTest, CodeEqualsCondition) {
  struct {
    char const* what;
    error_code code;
    error_condition condition;
    bool equal;
  } const cases[] = {
      {"system EINVAL, generic EINVAL", error_code(EINVAL, system_category()),
       error_condition(EINVAL, generic_category()), true},
      {"system EINVAL, system EINVAL", error_code(EINVAL, system_category()),
       error_condition(EINVAL, system_category()), true},
      {"system 15, generic 15", error_code(15, system_category()),
       error_condition(15, generic_category()), false},
      {"system 15, system 15", error_code(15, system_category()),
       error_condition(15, system_category()), true},
      {"generic EINVAL, generic EINVAL", error_code(EINVAL, generic_category()),
       error_condition(EINVAL, generic_category()), true},
      {"generic EINVAL, system EINVAL", error_code(EINVAL, generic_category()),
       error_condition(EINVAL, system_category()), false},
      {"system EINVAL, generic EIO", error_code(EINVAL, system_category()),
       error_condition(EIO, generic_category()), false},
      {"system 0, generic 0", error_code(0, system_category()),
       error_condition(0, generic_category()), true},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.code == c.condition, c.equal);
    EXPECT_EQ(c.condition == c.code, c.equal);
    EXPECT_EQ(c.code != c.condition, !c.equal);
    EXPECT_EQ(c.condition != c.code, !c.equal);
  }
}

// --- Bounded messages -------------------------------------------------------

// The buffer under test sits between guard bytes, so a write outside it
// shows as well as a missing or extra write inside it.
constexpr std::size_t guard = 16;
constexpr char filler = '\x5a';

struct guarded_buffer {
  char bytes[guard + 64 + guard];
  guarded_buffer() { std::memset(bytes, filler, sizeof bytes); }
  char* data() { return bytes + guard; }
  // Every byte is filler except those in [begin, begin + expected.size()),
  // which hold expected.
  void expect_only(std::size_t begin, std::string const& expected) const {
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
      SCOPED_TRACE(testing::Message()
                   << "byte "
                   << static_cast<long>(i) - static_cast<long>(guard));
      std::size_t const at = guard + begin;
      if (i >= at && i < at + expected.size()) {
        EXPECT_EQ(bytes[i], expected[i - at]);
      } else {
        EXPECT_EQ(bytes[i], filler);
      }
    }
  }
};

// What a strncpy-style bounded copy of text into len bytes leaves: at most
// len - 1 characters, NUL padding, and a NUL at len - 1.
std::string bounded_image(std::string const& text, unsigned long len) {
  if (len == 0) return std::string();
  std::string image(len, '\0');
  for (unsigned long i = 0; i + 1 < len && i < text.size(); ++i) {
    image[i] = text[i];
  }
  return image;
}

static unsigned long const bounded_lengths[] = {0, 1, 2, 5, 15, 16, 17, 24, 64};

TEST_F(ErrorCodeTest, BoundedMessageOfTheBuiltInCategories) {
  std::string const text = std::strerror(EINVAL);
  ASSERT_GT(text.size(), 4u) << "the cut cases need a longer text";
  ASSERT_LT(text.size(), 40u) << "the padding cases need a shorter one";

  error_category const* const cats[] = {&generic_category(),
                                        &system_category()};
  for (error_category const* cat : cats) {
    for (unsigned long const len : bounded_lengths) {
      SCOPED_TRACE(testing::Message() << cat->name() << ", len " << len);
      guarded_buffer buf;
      int const before = fake::calls().strerror;
      char const* result = cat->message(EINVAL, buf.data(), len);
      EXPECT_EQ(result, buf.data());
      buf.expect_only(0, bounded_image(text, len));
      EXPECT_EQ(fake::calls().strerror - before, len < 2 ? 0 : 1);
    }
  }
}

TEST_F(ErrorCodeTest, BoundedMessageCutsASixteenCharacterText) {
  guarded_buffer buf;
  // "Invalid argument" on the platforms this library targets; the rule is
  // checked in general above, this pins one concrete picture of it.
  std::string const text = std::strerror(EINVAL);
  ASSERT_EQ(text.size(), 16u);
  char const* result = system_category().message(EINVAL, buf.data(), 5);
  EXPECT_EQ(std::string(result), text.substr(0, 4));
  buf.expect_only(0, text.substr(0, 4) + '\0');
}

TEST_F(ErrorCodeTest, BoundedMessageWhenThePlatformHasNoText) {
  fake::strerror_returns_null();
  error_category const* const cats[] = {&generic_category(),
                                        &system_category()};
  for (error_category const* cat : cats) {
    for (unsigned long const len : bounded_lengths) {
      SCOPED_TRACE(testing::Message() << cat->name() << ", len " << len);
      guarded_buffer buf;
      char const* result = cat->message(EINVAL, buf.data(), len);
      if (len < 2) {
        EXPECT_EQ(result, buf.data());
        buf.expect_only(0, std::string(len, '\0'));
      } else {
        ASSERT_NE(result, nullptr);
        EXPECT_STREQ(result, "Unknown error");
        EXPECT_NE(result, buf.data());
        buf.expect_only(0, std::string());
      }
    }
  }
}

TEST_F(ErrorCodeTest, DefaultBoundedMessageAbsorbsAThrowingMessage) {
  throwing_category const throwing;
  error_category const& cat = throwing;  // the bounded message of the base
  static int const values[] = {2, 3};    // a standard exception, then an int
  for (int const ev : values) {
    for (unsigned long const len : bounded_lengths) {
      SCOPED_TRACE(testing::Message() << "ev " << ev << ", len " << len);
      guarded_buffer buf;
      int const before = throwing.message_calls;
      char const* result = cat.message(ev, buf.data(), len);
      if (len < 2) {
        EXPECT_EQ(result, buf.data());
        buf.expect_only(0, std::string(len, '\0'));
        EXPECT_EQ(throwing.message_calls, before);
      } else {
        ASSERT_NE(result, nullptr);
        EXPECT_STREQ(result, "Message text unavailable");
        EXPECT_NE(result, buf.data());
        buf.expect_only(0, std::string());
        EXPECT_EQ(throwing.message_calls, before + 1);
      }
    }
  }
}

// Unlike the built-in categories, the default bounded message copies an
// "Unknown error" text into the buffer like any other.
TEST_F(ErrorCodeTest, DefaultBoundedMessageCopiesUnknownError) {
  fake::strerror_returns_null();
  delegating_category const delegating;
  error_category const& cat = delegating;
  ASSERT_EQ(cat.message(EINVAL), "Unknown error");
  for (unsigned long const len : bounded_lengths) {
    SCOPED_TRACE(testing::Message() << "len " << len);
    guarded_buffer buf;
    char const* result = cat.message(EINVAL, buf.data(), len);
    EXPECT_EQ(result, buf.data());
    buf.expect_only(0, bounded_image("Unknown error", len));
  }
}

static_assert(noexcept(system_category().message(0, nullptr, 0)),
              "the bounded message never throws");

// --- The throws() sentinel
// ----------------------------------------------------

TEST(ErrorCodeThrows, SentinelIsAFixedAddress) {
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(zarvo::detail::throws()), 8u);
  EXPECT_EQ(&zarvo::throws(), zarvo::detail::throws());
  EXPECT_EQ(&zarvo::throws(), &zarvo::throws());
  EXPECT_TRUE(orvel::is_throws(zarvo::throws()));
}

TEST(ErrorCodeThrows, RealCodesAreNotTheSentinel) {
  error_code local;
  static error_code in_static_storage(5, generic_category());
  error_code* on_heap = new error_code;
  EXPECT_FALSE(orvel::is_throws(local));
  EXPECT_FALSE(orvel::is_throws(in_static_storage));
  EXPECT_FALSE(orvel::is_throws(*on_heap));
  delete on_heap;
  // Looking costs the code nothing.
  EXPECT_EQ(local.value(), 0);
  EXPECT_EQ(in_static_storage.value(), 5);
}

}  // namespace
