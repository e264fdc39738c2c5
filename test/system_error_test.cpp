// system_error: every constructor, the composed message and its cache,
// copies, and the classes a handler in a program can catch it as when a clock
// inside the shared library throws it. strerror goes through the fake, which
// counts the calls, so the tests see when a message is composed and when it is
// only reused.
#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/system_clocks.hpp>
#include <zarvo/orvel/thread_clock.hpp>
#include <zarvo/system/system_error.hpp>
#include <zarvo/throw_exception.hpp>

#include "fake/fake_platform.hpp"
#include "support/clocks.hpp"
#include "support/failing_clocks.hpp"
#include "support/user_error_enums.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace {

using parser::parse_error;
using zarvo::system::errc;
using zarvo::system::error_category;
using zarvo::system::error_code;
using zarvo::system::generic_category;
using zarvo::system::system_category;
using zarvo::system::system_error;

class SystemErrorTest : public ::testing::Test {
 protected:
  void SetUp() override { zarvo_test::fake::reset(); }
  void TearDown() override { zarvo_test::fake::reset(); }
};

std::string message_of(int ev) { return std::strerror(ev); }

// Failure texts of two clocks, from the list of the clocks.
char const* const thread_text =
    zarvo_test::clock_traits<zarvo::orvel::thread_clock>::text;
char const* const steady_text =
    zarvo_test::clock_traits<zarvo::orvel::steady_clock>::text;

TEST_F(SystemErrorTest, WhatIsTheTextThenTheCategoryMessage) {
  struct {
    int ev;
    char const* text;
    std::string expected_prefix;
  } const cases[] = {
      {EINVAL, thread_text, std::string(thread_text) + ": "},
      {5, steady_text, std::string(steady_text) + ": "},
      // No text, no separator: the message alone.
      {EINVAL, "", ""},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(::testing::Message() << "\"" << c.text << "\" " << c.ev);
    system_error const e(c.ev, system_category(), c.text);
    EXPECT_EQ(e.what(), c.expected_prefix + message_of(c.ev));
  }
}

TEST_F(SystemErrorTest, CodeIsTheValueAndCategoryItWasBuiltFrom) {
  system_error const e(EINVAL, system_category(), thread_text);
  EXPECT_EQ(e.code().value(), EINVAL);
  EXPECT_TRUE(e.code().category() == system_category());
  EXPECT_TRUE(e.code().failed());

  system_error const g(ENOENT, generic_category(), "g");
  EXPECT_EQ(g.code().value(), ENOENT);
  EXPECT_TRUE(g.code().category() == generic_category());
}

TEST_F(SystemErrorTest, SecondWhatReturnsTheSamePointerWithoutComposing) {
  system_error const e(EINVAL, system_category(), thread_text);
  std::string const expected =
      std::string(thread_text) + ": " + message_of(EINVAL);
  int const strerror_before = zarvo_test::fake::calls().strerror;
  char const* const first = e.what();
  EXPECT_EQ(zarvo_test::fake::calls().strerror, strerror_before + 1);
  char const* const second = e.what();
  EXPECT_EQ(first, second);
  EXPECT_EQ(second, expected);
  EXPECT_EQ(zarvo_test::fake::calls().strerror, strerror_before + 1);
}

TEST_F(SystemErrorTest, CopyMadeBeforeWhatComposesItsOwnMessage) {
  system_error const original(EINVAL, system_category(), thread_text);
  system_error const copy(original);
  std::string const expected =
      std::string(thread_text) + ": " + message_of(EINVAL);
  int const strerror_before = zarvo_test::fake::calls().strerror;
  char const* const copy_what = copy.what();
  EXPECT_EQ(zarvo_test::fake::calls().strerror, strerror_before + 1);
  char const* const original_what = original.what();
  EXPECT_EQ(zarvo_test::fake::calls().strerror, strerror_before + 2);
  EXPECT_NE(copy_what, original_what);
  EXPECT_EQ(copy_what, expected);
  EXPECT_EQ(original_what, expected);
}

TEST_F(SystemErrorTest, CopyMadeAfterWhatCarriesTheComposedMessage) {
  system_error const original(EINVAL, system_category(), thread_text);
  char const* const original_what = original.what();
  system_error const copy(original);
  int const strerror_before = zarvo_test::fake::calls().strerror;
  char const* const copy_what = copy.what();
  EXPECT_EQ(zarvo_test::fake::calls().strerror, strerror_before);
  EXPECT_NE(copy_what, original_what);
  EXPECT_STREQ(copy_what, original_what);
  EXPECT_EQ(copy.code(), original.code());
}

TEST_F(SystemErrorTest, MissingPlatformMessageReadsUnknownError) {
  zarvo_test::fake::strerror_returns_null();
  system_error const e(EINVAL, system_category(), thread_text);
  EXPECT_EQ(e.what(), std::string(thread_text) + ": Unknown error");
  system_error const bare(EINVAL, system_category(), "");
  EXPECT_STREQ(bare.what(), "Unknown error");
}

// Every clock of the shared table, made to fail the first of its ways.
template <class F>
void for_each_first_failure(F f) {
  for (zarvo_test::failing_clock const& clock : zarvo_test::failing_clocks) {
    SCOPED_TRACE(clock.name);
    zarvo_test::failure_trigger const& trigger = clock.triggers[0];
    zarvo_test::arm(trigger);
    f(clock, trigger);
  }
}

TEST_F(SystemErrorTest, ClockFailureCaughtAsRuntimeErrorGivesTheComposedText) {
  for_each_first_failure([](zarvo_test::failing_clock const& clock,
                            zarvo_test::failure_trigger const& trigger) {
    try {
      clock.now_ec(zarvo::throws());
      ADD_FAILURE() << "nothing was thrown";
    } catch (std::runtime_error const& e) {
      EXPECT_EQ(e.what(), clock.text + (": " + message_of(trigger.value)));
    }
  });
}

// Makes each clock of the table fail, and calls check() inside the handler
// of what it threw, so that check() can rethrow the very object the library
// threw; a clock that throws nothing fails the test.
template <class F>
void for_each_thrown(F check) {
  for_each_first_failure([&check](zarvo_test::failing_clock const& clock,
                                  zarvo_test::failure_trigger const&) {
    bool thrown = false;
    try {
      clock.now_ec(zarvo::throws());
    } catch (...) {
      thrown = true;
      check();
    }
    EXPECT_TRUE(thrown);
  });
}

// Whether the exception being handled is caught by a handler for T; called
// from inside a handler, so that the object thrown by the library is the one
// tested.
template <class T>
bool rethrown_is_caught_as() {
  try {
    throw;
  } catch (T const&) {
    return true;
  } catch (...) {
    return false;
  }
}

// Whether the exception being handled, seen through its base B, is a T to
// dynamic_cast; called from inside a handler, so that the object the
// library threw, with the library's virtual table, is the one cast.
template <class B, class T>
bool rethrown_casts_to() {
  try {
    throw;
  } catch (B const& b) {
    return dynamic_cast<T const*>(&b) != nullptr;
  } catch (...) {
    return false;
  }
}

// The same classes by dynamic_cast, from either side of the hierarchy, and
// by typeid: a compiler that turns a cast to a final class into a comparison
// with the address of its virtual table, which the library does not export,
// would fail here if one of them were final.
TEST_F(SystemErrorTest, ClockFailureCastsToEveryClassOfTheThrownObject) {
  namespace ed = zarvo::exception_detail;
  using thrown = zarvo::wrapexcept<system_error>;
  using cloning = ed::clone_impl<ed::error_info_injector<system_error>>;
  using injected = ed::error_info_injector<system_error>;
  struct {
    char const* cast;
    bool (*casts)();
    bool expected;
  } const casts[] = {
      {"clone_base to wrapexcept<system_error>",
       &rethrown_casts_to<ed::clone_base, thrown>, true},
      {"clone_base to clone_impl<error_info_injector<system_error>>",
       &rethrown_casts_to<ed::clone_base, cloning>, true},
      {"clone_base to error_info_injector<system_error>",
       &rethrown_casts_to<ed::clone_base, injected>, true},
      {"clone_base to system_error",
       &rethrown_casts_to<ed::clone_base, system_error>, true},
      {"clone_base to zarvo::exception",
       &rethrown_casts_to<ed::clone_base, zarvo::exception>, true},
      {"std::exception to wrapexcept<system_error>",
       &rethrown_casts_to<std::exception, thrown>, true},
      {"std::exception to clone_base",
       &rethrown_casts_to<std::exception, ed::clone_base>, true},
      {"zarvo::exception to system_error",
       &rethrown_casts_to<zarvo::exception, system_error>, true},
      {"system_error to clone_impl<error_info_injector<system_error>>",
       &rethrown_casts_to<system_error, cloning>, true},
      // A class the object is not.
      {"clone_base to std::logic_error",
       &rethrown_casts_to<ed::clone_base, std::logic_error>, false},
  };
  for (auto const& c : casts) {
    SCOPED_TRACE(c.cast);
    for_each_thrown([&c] { EXPECT_EQ(c.casts(), c.expected); });
  }
  for_each_thrown([] {
    try {
      throw;
    } catch (ed::clone_base const& b) {
      EXPECT_TRUE(typeid(b) == typeid(thrown));
    }
  });
}

TEST_F(SystemErrorTest, ClockFailureIsCaughtAsEveryClassOfTheThrownObject) {
  namespace ed = zarvo::exception_detail;
  struct {
    char const* handler;
    bool (*caught)();
    bool expected;
  } const handlers[] = {
      {"wrapexcept<system_error>",
       &rethrown_is_caught_as<zarvo::wrapexcept<system_error>>, true},
      {"clone_impl<error_info_injector<system_error>>",
       &rethrown_is_caught_as<
           ed::clone_impl<ed::error_info_injector<system_error>>>,
       true},
      {"error_info_injector<system_error>",
       &rethrown_is_caught_as<ed::error_info_injector<system_error>>, true},
      {"system_error", &rethrown_is_caught_as<system_error>, true},
      {"std::runtime_error", &rethrown_is_caught_as<std::runtime_error>, true},
      {"std::exception", &rethrown_is_caught_as<std::exception>, true},
      {"zarvo::exception", &rethrown_is_caught_as<zarvo::exception>, true},
      {"clone_base", &rethrown_is_caught_as<ed::clone_base>, true},
      // A class the object is not: the handler must pass it by.
      {"std::logic_error", &rethrown_is_caught_as<std::logic_error>, false},
  };
  for (auto const& h : handlers) {
    SCOPED_TRACE(h.handler);
    for_each_thrown([&h] { EXPECT_EQ(h.caught(), h.expected); });
  }
}

// --- Every constructor -------------------------------------------------------

class text_category final : public error_category {
 public:
  text_category() noexcept : error_category(0) {}
  char const* name() const noexcept override { return "text"; }
  std::string message(int ev) const override {
    return "message " + std::to_string(ev);
  }
};

TEST(SystemErrorConstructors, EveryFormComposesWhatTheSameWay) {
  text_category const cat;
  error_code const ec(5, cat);
  std::string const text = "opening";
  std::string const empty;
  struct {
    char const* form;
    system_error e;
    char const* what;
  } const cases[] = {
      {"(ev, cat, char const*)", system_error(5, cat, "opening"),
       "opening: message 5"},
      {"(ev, cat, string)", system_error(5, cat, text), "opening: message 5"},
      {"(ev, cat, empty string)", system_error(5, cat, empty), "message 5"},
      {"(ev, cat)", system_error(5, cat), "message 5"},
      {"(ec)", system_error(ec), "message 5"},
      {"(ec, char const*)", system_error(ec, "opening"), "opening: message 5"},
      {"(ec, empty char const*)", system_error(ec, ""), "message 5"},
      {"(ec, string)", system_error(ec, text), "opening: message 5"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.form);
    EXPECT_STREQ(c.e.what(), c.what);
    EXPECT_EQ(c.e.code(), ec);
    EXPECT_EQ(&c.e.code().category(), &cat);
  }
}

TEST(SystemErrorConstructors, KeepTheCodeOfAnEnumeration) {
  system_error const e(parse_error::bad_digit, "reading");
  EXPECT_STREQ(e.what(), "reading: bad digit");
  EXPECT_TRUE(e.code() == parse_error::bad_digit);
  system_error const g(make_error_code(errc::timed_out));
  EXPECT_TRUE(g.code() == errc::timed_out);
  EXPECT_EQ(g.code().category(), generic_category());
}

}  // namespace
