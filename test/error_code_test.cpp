// Everything of <zarvo/system/error_code.hpp>: the two built-in categories
// and categories of one's own, error codes and conditions, their equality,
// equivalence, order and hashes, the errc conditions, enumerations of one's
// own plugged in through the traits, the bounded messages and the throws()
// sentinel. Built as C++17 and as C++20 (see support/comparisons.hpp). The
// fake platform stands in for strerror, so the message paths can be counted
// and can be made to meet a platform without a text; the clocks' failures
// are scripted through it too.

// A program may name anything make_error_code or make_error_condition
// before it includes our headers. Declared here, ahead of every include, so
// that ordinary lookup from inside the headers would find them: every
// conversion of an enumeration below must still reach the function beside
// the enumeration, through argument-dependent lookup alone.
int make_error_code = 0;
struct not_a_condition_maker {
  template <class T>
  int operator()(T) const {
    return 0;
  }
};
not_a_condition_maker make_error_condition;

#include <zarvo/orvel.hpp>
#include <zarvo/orvel/detail/system.hpp>
#include <zarvo/orvel/io.hpp>  // so that failures print the values
#include <zarvo/system/error_code.hpp>

#include "fake/fake_platform.hpp"
#include "support/clocks.hpp"
#include "support/comparisons.hpp"
#include "support/fake_platform_test.hpp"
#include "support/test_categories.hpp"
#include "support/user_error_enums.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

namespace orvel = zarvo::orvel;
using zarvo::system::errc;
using zarvo::system::error_category;
using zarvo::system::error_code;
using zarvo::system::error_condition;
using zarvo::system::generic_category;
using zarvo::system::system_category;

using parser::parse_error;
using parser::retry;
using zarvo_test::expect_equality;
using zarvo_test::expect_order_by_less;
using zarvo_test::system_id;
using zarvo_test::system_twin_category;
constexpr unsigned long long generic_id = 0xB2AB117A257EDF0DULL;

// A category of the test's own, with whatever id it is given; with 0, known
// by its address only.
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
    return zarvo::system::detail::generic_error_category_message(ev);
  }
};

// Its codes 1 mean the generic EINVAL: only the code's side says so.
class code_side_category final : public error_category {
 public:
  code_side_category() noexcept : error_category(0) {}
  char const* name() const noexcept override { return "code-side"; }
  std::string message(int) const override { return "code-side"; }
  bool equivalent(int code,
                  error_condition const& condition) const noexcept override {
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
  bool equivalent(error_code const& code,
                  int condition) const noexcept override {
    return condition == 2 && code.value() == EBUSY &&
           code.category() == system_category();
  }
};

using ErrorCodeTest = zarvo_test::fake_platform_test;

// --- Well-formed, unambiguous, bool in both language modes ------------------

using zarvo_test::equality_both_ways;
using zarvo_test::has_less;
static_assert(equality_both_ways<error_category, error_category>(), "");
static_assert(has_less<error_category, error_category>::value, "");
static_assert(equality_both_ways<error_code, error_code>(), "");
static_assert(has_less<error_code, error_code>::value, "");
static_assert(equality_both_ways<error_condition, error_condition>(), "");
static_assert(has_less<error_condition, error_condition>::value, "");
static_assert(equality_both_ways<error_code, error_condition>(), "");
// Codes and conditions have no order between them.
static_assert(!has_less<error_code, error_condition>::value, "");
static_assert(!has_less<error_condition, error_code>::value, "");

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
  EXPECT_NE(dynamic_cast<zarvo::system::detail::generic_error_category const*>(
                &generic_category()),
            nullptr);
  EXPECT_NE(dynamic_cast<zarvo::system::detail::system_error_category const*>(
                &system_category()),
            nullptr);
}

// The library's own category objects, which its code builds and writes into
// the codes it sets, as a program sees them: of their classes to a
// dynamic_cast and to typeid. Compilers that turn a cast to a final class
// into a comparison with the address of its virtual table (clang 17 and
// later, optimising) would fail here for a final class, since the library
// does not export its virtual tables.
TEST_F(ErrorCodeTest, TheLibrarysCategoriesAreOfTheirClassesInAProgram) {
  using zarvo::system::detail::generic_error_category;
  using zarvo::system::detail::system_error_category;
  error_code ec(EINVAL, generic_category());
  orvel::steady_clock::now(ec);
  ASSERT_FALSE(ec.failed());
  error_category const& library_system = ec.category();
  // 0 has a portable meaning, so the library's system category maps it to
  // the library's generic category.
  error_category const& library_generic =
      ec.default_error_condition().category();
  struct {
    char const* what;
    error_category const& cat;
    bool is_system;
  } const cases[] = {
      {"the library's system category", library_system, true},
      {"the library's generic category", library_generic, false},
      {"system_category()", system_category(), true},
      {"generic_category()", generic_category(), false},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_STREQ(c.cat.name(), c.is_system ? "system" : "generic");
    EXPECT_EQ(dynamic_cast<system_error_category const*>(&c.cat) != nullptr,
              c.is_system);
    EXPECT_EQ(dynamic_cast<generic_error_category const*>(&c.cat) != nullptr,
              !c.is_system);
    EXPECT_EQ(typeid(c.cat) == typeid(system_error_category), c.is_system);
    EXPECT_EQ(typeid(c.cat) == typeid(generic_error_category), !c.is_system);
  }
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
    expect_equality(c.a, c.b, c.equal);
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
    int const before = zarvo_test::fake::calls().strerror;
    EXPECT_EQ(error_code(v, system_category()).message(), expected);
    EXPECT_EQ(error_code(v, generic_category()).message(), expected);
    EXPECT_EQ(system_category().message(v), expected);
    EXPECT_EQ(error_condition(v, generic_category()).message(), expected);
    EXPECT_EQ(zarvo_test::fake::calls().strerror - before, 4);
  }
  // Through the code's own category, whatever it is.
  plain_category const plain(0);
  EXPECT_EQ(error_code(7, plain).message(), "plain 7");
}

TEST_F(ErrorCodeTest, MessageWhenThePlatformHasNoText) {
  zarvo_test::fake::strerror_returns_null();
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

// --- errc ---------------------------------------------------------------

struct errc_case {
  errc e;
  int value;
};

// Every name with the platform's errno number for it.
constexpr errc_case errc_cases[] = {
    {errc::address_family_not_supported, EAFNOSUPPORT},
    {errc::address_in_use, EADDRINUSE},
    {errc::address_not_available, EADDRNOTAVAIL},
    {errc::already_connected, EISCONN},
    {errc::argument_list_too_long, E2BIG},
    {errc::argument_out_of_domain, EDOM},
    {errc::bad_address, EFAULT},
    {errc::bad_file_descriptor, EBADF},
    {errc::bad_message, EBADMSG},
    {errc::broken_pipe, EPIPE},
    {errc::connection_aborted, ECONNABORTED},
    {errc::connection_already_in_progress, EALREADY},
    {errc::connection_refused, ECONNREFUSED},
    {errc::connection_reset, ECONNRESET},
    {errc::cross_device_link, EXDEV},
    {errc::destination_address_required, EDESTADDRREQ},
    {errc::device_or_resource_busy, EBUSY},
    {errc::directory_not_empty, ENOTEMPTY},
    {errc::executable_format_error, ENOEXEC},
    {errc::file_exists, EEXIST},
    {errc::file_too_large, EFBIG},
    {errc::filename_too_long, ENAMETOOLONG},
    {errc::function_not_supported, ENOSYS},
    {errc::host_unreachable, EHOSTUNREACH},
    {errc::identifier_removed, EIDRM},
    {errc::illegal_byte_sequence, EILSEQ},
    {errc::inappropriate_io_control_operation, ENOTTY},
    {errc::interrupted, EINTR},
    {errc::invalid_argument, EINVAL},
    {errc::invalid_seek, ESPIPE},
    {errc::io_error, EIO},
    {errc::is_a_directory, EISDIR},
    {errc::message_size, EMSGSIZE},
    {errc::network_down, ENETDOWN},
    {errc::network_reset, ENETRESET},
    {errc::network_unreachable, ENETUNREACH},
    {errc::no_buffer_space, ENOBUFS},
    {errc::no_child_process, ECHILD},
    {errc::no_link, ENOLINK},
    {errc::no_lock_available, ENOLCK},
    {errc::no_message_available, ENODATA},
    {errc::no_message, ENOMSG},
    {errc::no_protocol_option, ENOPROTOOPT},
    {errc::no_space_on_device, ENOSPC},
    {errc::no_stream_resources, ENOSR},
    {errc::no_such_device_or_address, ENXIO},
    {errc::no_such_device, ENODEV},
    {errc::no_such_file_or_directory, ENOENT},
    {errc::no_such_process, ESRCH},
    {errc::not_a_directory, ENOTDIR},
    {errc::not_a_socket, ENOTSOCK},
    {errc::not_a_stream, ENOSTR},
    {errc::not_connected, ENOTCONN},
    {errc::not_enough_memory, ENOMEM},
    {errc::not_supported, ENOTSUP},
    {errc::operation_canceled, ECANCELED},
    {errc::operation_in_progress, EINPROGRESS},
    {errc::operation_not_permitted, EPERM},
    {errc::operation_not_supported, EOPNOTSUPP},
    {errc::operation_would_block, EWOULDBLOCK},
    {errc::owner_dead, EOWNERDEAD},
    {errc::permission_denied, EACCES},
    {errc::protocol_error, EPROTO},
    {errc::protocol_not_supported, EPROTONOSUPPORT},
    {errc::read_only_file_system, EROFS},
    {errc::resource_deadlock_would_occur, EDEADLK},
    {errc::resource_unavailable_try_again, EAGAIN},
    {errc::result_out_of_range, ERANGE},
    {errc::state_not_recoverable, ENOTRECOVERABLE},
    {errc::stream_timeout, ETIME},
    {errc::text_file_busy, ETXTBSY},
    {errc::timed_out, ETIMEDOUT},
    {errc::too_many_files_open_in_system, ENFILE},
    {errc::too_many_files_open, EMFILE},
    {errc::too_many_links, EMLINK},
    {errc::too_many_symbolic_link_levels, ELOOP},
    {errc::value_too_large, EOVERFLOW},
    {errc::wrong_protocol_type, EPROTOTYPE},
};
static_assert(sizeof(errc_cases) / sizeof(errc_cases[0]) == 78,
              "every portable name");

// The portable values: 0 and every errno number an errc name has, spelled
// out above independently of the library's table; the numbers are whatever
// the platform that builds the test gives.
std::set<int> portable_values() {
  std::set<int> values = {0};
  for (auto const& c : errc_cases) values.insert(c.value);
  return values;
}

TEST(Errc, EveryNameIsAGenericConditionThatSystemCodesMeet) {
  for (auto const& c : errc_cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(static_cast<int>(c.e), c.value);
    // The system category maps exactly these values to generic ones.
    EXPECT_TRUE(zarvo::system::detail::is_generic_value(c.value));

    error_condition const cond = c.e;
    EXPECT_EQ(cond.value(), c.value);
    EXPECT_EQ(cond.category(), generic_category());
    // Named in full: the global names at the top of this file hide them
    // from an unqualified call here, as they would in a user's code.
    EXPECT_EQ(zarvo::system::make_error_condition(c.e), cond);

    error_code const made = zarvo::system::make_error_code(c.e);
    EXPECT_EQ(made, error_code(c.value, generic_category()));

    // A code as a clock stores it, and the same value in the generic
    // category, both meet the condition, from either side.
    error_code const sys(c.value, system_category());
    EXPECT_TRUE(sys == c.e);
    EXPECT_TRUE(c.e == sys);
    EXPECT_FALSE(sys != c.e);
    EXPECT_TRUE(made == c.e);
  }
}

TEST(Errc, OtherValuesDoNotMeetTheCondition) {
  error_code const sys(EINVAL, system_category());
  EXPECT_TRUE(sys != errc::bad_address);
  EXPECT_FALSE(sys == errc::io_error);
  // A system value with no portable meaning meets no errc.
  error_code const odd(-12345, system_category());
  for (auto const& c : errc_cases) EXPECT_FALSE(odd == c.e) << c.value;
  // 0 is no failure, and no errc either.
  EXPECT_FALSE(error_code() == errc::invalid_argument);
}

// errc names conditions, not codes: it does not become an error_code by
// itself, as the standard has it.
static_assert(zarvo::system::is_error_condition_enum_v<errc>, "");
static_assert(!zarvo::system::is_error_code_enum_v<errc>, "");
static_assert(std::is_convertible<errc, error_condition>::value, "");
static_assert(!std::is_convertible<errc, error_code>::value, "");
static_assert(!std::is_convertible<int, error_code>::value, "");

// A failure a clock stores compares with the portable errc conditions, the
// way code written for the standard tests for one: ec == errc::....
class ErrcFromClocks : public zarvo_test::fake_platform_test {
 protected:
  void SetUp() override {
    fake_platform_test::SetUp();
    zarvo_test::fake::set_clock_tick_rate(100);
  }
};

// Each process clock's reading failed with errno err.
template <class Clock>
error_code failure_of(int err) {
  zarvo_test::fake::fail_times(err);
  error_code ec;
  Clock::now(ec);
  return ec;
}

struct failing_process_clock {
  char const* clock;
  error_code (*read)(int);
};

template <class Clock>
constexpr failing_process_clock failing_process() {
  return {zarvo_test::clock_traits<Clock>::name, &failure_of<Clock>};
}

TEST_F(ErrcFromClocks, ProcessClockFailuresMeetTheirCondition) {
  failing_process_clock const clocks[] = {
      failing_process<orvel::process_real_cpu_clock>(),
      failing_process<orvel::process_user_cpu_clock>(),
      failing_process<orvel::process_system_cpu_clock>(),
      failing_process<orvel::process_cpu_clock>(),
  };
  struct {
    int err;
    errc met;
    errc not_met;
  } const failures[] = {
      {EINVAL, errc::invalid_argument, errc::bad_address},
      {EFAULT, errc::bad_address, errc::invalid_argument},
      {EOVERFLOW, errc::value_too_large, errc::result_out_of_range},
  };
  for (auto const& c : clocks) {
    for (auto const& f : failures) {
      SCOPED_TRACE(c.clock);
      SCOPED_TRACE(f.err);
      error_code const ec = c.read(f.err);
      ASSERT_TRUE(ec.failed());
      EXPECT_TRUE(ec == f.met);
      EXPECT_TRUE(f.met == ec);
      EXPECT_FALSE(ec == f.not_met);
      EXPECT_TRUE(ec != f.not_met);
    }
  }
}

TEST(ErrorCodeGenericValue, EveryPortableNameAndNothingElse) {
  std::set<int> const portable = portable_values();
  for (int const v : portable) {
    SCOPED_TRACE(v);
    EXPECT_TRUE(zarvo::system::detail::is_generic_value(v));
  }
  // Every value around the errno range, and the extremes.
  for (int v = -300; v <= 300; ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(zarvo::system::detail::is_generic_value(v),
              portable.count(v) == 1);
  }
  EXPECT_FALSE(zarvo::system::detail::is_generic_value(INT_MIN));
  EXPECT_FALSE(zarvo::system::detail::is_generic_value(INT_MAX));
  EXPECT_FALSE(zarvo::system::detail::is_generic_value(1000));
}

TEST(ErrorCodeGenericValue, PlatformSpecificNamesStaySystem) {
  // Names a C library may or may not have, each a number of its own beyond
  // the portable ones: Windows' has only STRUNCATE.
  static int const values[] = {
#ifdef ENOTBLK
      ENOTBLK,
#endif
#ifdef ESOCKTNOSUPPORT
      ESOCKTNOSUPPORT,
#endif
#ifdef EPFNOSUPPORT
      EPFNOSUPPORT,
#endif
#ifdef ESHUTDOWN
      ESHUTDOWN,
#endif
#ifdef ETOOMANYREFS
      ETOOMANYREFS,
#endif
#ifdef EHOSTDOWN
      EHOSTDOWN,
#endif
#ifdef EMULTIHOP
      EMULTIHOP,
#endif
#ifdef STRUNCATE
      STRUNCATE,
#endif
  };
  std::set<int> const portable = portable_values();
  for (int const v : values) {
    SCOPED_TRACE(v);
    ASSERT_EQ(portable.count(v), 0u) << "shares a number with a portable name";
    EXPECT_FALSE(zarvo::system::detail::is_generic_value(v));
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
  code_side_category const code_side;
  condition_side_category const condition_side;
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
    expect_equality(c.code, c.condition, c.equal);
  }
}

// --- Defaults and order -----------------------------------------------------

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
  plain_category const low(1);
  plain_category const high(0xFFFFFFFFFFFFFFFFULL);
  plain_category const no_id_a(0);
  plain_category const no_id_b(0);
  plain_category const foreign_system(system_id);
  system_twin_category const twin;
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
      {"system's twin by id", twin, 1},
      {"generic", generic_category(), 2},  // 0xB2AB... above 0x8FAF...
      {"id max", high, 3},
      {"no id a", no_id_a, a_first ? 4 : 5},
      {"no id b", no_id_b, a_first ? 5 : 4},
  };
  for (entry const& x : entries) {
    for (entry const& y : entries) {
      SCOPED_TRACE(testing::Message() << x.name << " vs " << y.name);
      expect_order_by_less(x.cat, y.cat,
                           x.rank < y.rank   ? -1
                           : x.rank > y.rank ? 1
                                             : 0);
    }
  }
}

// Codes and conditions alike.
TEST(ErrorOrder, CodesSortByCategoryThenValue) {
  plain_category const foreign_system(system_id);
  system_twin_category const twin;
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
      {error_code(5, twin), error_code(5, system_category()), 0},
      {error_code(EINVAL, system_category()),
       error_code(EINVAL, system_category()), 0},
      {error_code(EIO, system_category()),
       error_code(EINVAL, system_category()), EIO < EINVAL ? -1 : 1},
      {error_code(EINVAL, generic_category()),
       error_code(EINVAL, system_category()), 1},
      {error_code(-2, generic_category()), error_code(-1, generic_category()),
       -1},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
    expect_order_by_less(c.a, c.b, c.order);
    error_condition const ca(c.a.value(), c.a.category());
    error_condition const cb(c.b.value(), c.b.category());
    expect_order_by_less(ca, cb, c.order);
  }
}

// Codes key an ordered container, and codes equal by category id land on
// the same key.
TEST(ErrorOrder, CodesKeyAMap) {
  plain_category const foreign_system(system_id);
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
      int const before = zarvo_test::fake::calls().strerror;
      char const* result = cat->message(EINVAL, buf.data(), len);
      EXPECT_EQ(result, buf.data());
      buf.expect_only(0, bounded_image(text, len));
      EXPECT_EQ(zarvo_test::fake::calls().strerror - before, len < 2 ? 0 : 1);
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
  zarvo_test::fake::strerror_returns_null();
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
  zarvo_test::fake::strerror_returns_null();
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

// --- Enumerations of one's own (support/user_error_enums.hpp) --------------

TEST(UserErrorEnum, ConstructsAndAssignsThroughItsOwnMakeErrorCode) {
  error_code ec = parse_error::bad_digit;
  EXPECT_EQ(ec.value(), 1);
  EXPECT_STREQ(ec.category().name(), "parse");
  EXPECT_TRUE(ec.failed());
  EXPECT_EQ(ec.message(), "bad digit");

  // Default-constructed, so without an id: equal only to itself.
  EXPECT_EQ(ec.category().id(), 0u);
  parser::parse_category const other;
  EXPECT_NE(ec.category(), other);

  ec = parse_error::ok;
  EXPECT_EQ(ec.value(), 0);
  EXPECT_FALSE(ec.failed());
  EXPECT_EQ(&ec.category(), &parser::parse_category_instance());

  error_code& same = (ec = parse_error::too_long);
  EXPECT_EQ(&same, &ec);
  EXPECT_EQ(ec.value(), 2);
}

TEST(UserErrorEnum, ComparesWithCodesOfEveryCategory) {
  error_code const ec = parse_error::too_long;
  EXPECT_TRUE(ec == parse_error::too_long);
  EXPECT_TRUE(parse_error::too_long == ec);
  EXPECT_TRUE(ec != parse_error::bad_digit);
  // Same value, other categories: different codes.
  EXPECT_NE(ec, error_code(2, system_category()));
  EXPECT_NE(ec, error_code(2, generic_category()));
  EXPECT_NE(error_code(2, system_category()), parse_error::too_long);
  // Its category maps it to the portable condition, which a system code of
  // the same meaning also meets; the codes themselves stay unequal.
  EXPECT_TRUE(ec == errc::value_too_large);
  error_code const sys_overflow(EOVERFLOW, system_category());
  EXPECT_TRUE(sys_overflow == errc::value_too_large);
  EXPECT_NE(ec, sys_overflow);
  EXPECT_FALSE(error_code(parse_error::bad_digit) == errc::value_too_large);
}

TEST(UserErrorEnum, ConditionOfItsOwnIsMetByTheCodesItsCategoryNames) {
  error_condition cond = retry::worth_it;
  EXPECT_STREQ(cond.category().name(), "retry");
  EXPECT_EQ(cond.value(), 1);

  struct {
    error_code code;
    bool worth_retrying;
  } const cases[] = {
      {error_code(EINTR, system_category()), true},
      {error_code(EAGAIN, system_category()), true},
      {error_code(EINVAL, system_category()), false},
      {error_code(EINTR, generic_category()), false},
      {error_code(parse_error::bad_digit), false},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.code.value());
    EXPECT_EQ(c.code == retry::worth_it, c.worth_retrying);
    EXPECT_EQ(retry::worth_it == c.code, c.worth_retrying);
    EXPECT_EQ(c.code != retry::worth_it, !c.worth_retrying);
  }

  cond = errc::interrupted;
  EXPECT_EQ(cond.category(), generic_category());
  EXPECT_EQ(cond.value(), EINTR);
}

// The global make_error_code and make_error_condition at the top of this file
// are what ordinary lookup finds; construction and assignment use the ones
// beside the enumerations all the same, errc's included.
TEST(UserErrorEnum, MakeFunctionsAreFoundByArgumentDependentLookupOnly) {
  static_assert(std::is_same<decltype(::make_error_code), int>::value, "");
  static_assert(std::is_same<decltype(::make_error_condition),
                             not_a_condition_maker>::value,
                "");
  error_code code(parse_error::bad_digit);
  EXPECT_EQ(code, error_code(1, parser::parse_category_instance()));
  code = parse_error::too_long;
  EXPECT_EQ(code, error_code(2, parser::parse_category_instance()));

  error_condition condition(retry::worth_it);
  EXPECT_EQ(condition, error_condition(1, parser::retry_category_instance()));
  condition = errc::timed_out;
  EXPECT_EQ(condition, error_condition(ETIMEDOUT, generic_category()));
  condition = retry::worth_it;
  EXPECT_EQ(condition, error_condition(1, parser::retry_category_instance()));
  EXPECT_EQ(::make_error_code, 0);
  EXPECT_EQ(::make_error_condition(retry::worth_it), 0);
}

// A category of one's own can be a constant: error_category's constructors
// are constexpr, as the standard's default one is.
class constant_category final : public error_category {
 public:
  constexpr constant_category() noexcept = default;
  explicit constexpr constant_category(unsigned long long id) noexcept
      : error_category(id) {}
  char const* name() const noexcept override { return "constant"; }
  std::string message(int) const override { return "constant"; }
};

constexpr constant_category constant_without_id;
constexpr constant_category constant_with_id(0xC0C0C0C0C0C0C0C0ULL);

TEST(Category, OfOnesOwnCanBeAConstant) {
  EXPECT_EQ(constant_without_id.id(), 0u);
  EXPECT_EQ(constant_with_id.id(), 0xC0C0C0C0C0C0C0C0ULL);
  error_code const ec(4, constant_without_id);
  EXPECT_STREQ(ec.category().name(), "constant");
  EXPECT_EQ(ec, error_code(4, constant_without_id));
  EXPECT_NE(ec, error_code(4, constant_with_id));
  EXPECT_EQ(error_condition(4, constant_with_id),
            error_condition(4, constant_with_id));
}

// --- Hashes -----------------------------------------------------------------

// The member types that C++17's standard libraries give their hashes of
// codes and conditions, so that code naming them compiles.
static_assert(
    std::is_same<std::hash<error_code>::argument_type, error_code>::value, "");
static_assert(
    std::is_same<std::hash<error_code>::result_type, std::size_t>::value, "");
static_assert(std::is_same<std::hash<error_condition>::argument_type,
                           error_condition>::value,
              "");
static_assert(
    std::is_same<std::hash<error_condition>::result_type, std::size_t>::value,
    "");

// Two objects of one category with an id (as when two shared objects each
// make one) are equal by id, so they must hash alike; two without an id are
// each a category of their own.
constexpr unsigned long long shared_id = 0x5EED5EED5EED5EEDULL;

TEST(ErrorCodeHash, EqualCodesHashEqualAndKeyOneEntry) {
  plain_category const first(shared_id), second(shared_id);
  plain_category const left(0), right(0);
  ASSERT_EQ(first.id(), shared_id);
  ASSERT_EQ(static_cast<error_category const&>(first),
            static_cast<error_category const&>(second));
  ASSERT_NE(static_cast<error_category const&>(left),
            static_cast<error_category const&>(right));

  std::hash<error_code> const h;
  EXPECT_EQ(h(error_code(7, first)), h(error_code(7, second)));
  EXPECT_EQ(h(error_code(EINVAL, system_category())),
            h(error_code(EINVAL, system_category())));

  std::unordered_map<error_code, int> seen;
  ++seen[error_code(7, first)];
  ++seen[error_code(7, second)];  // the same key
  ++seen[error_code(7, left)];
  ++seen[error_code(7, right)];  // another category
  ++seen[error_code(7, system_category())];
  ++seen[error_code(7, generic_category())];
  ++seen[error_code(8, first)];
  ++seen[error_code(parse_error::too_long)];
  ++seen[error_code(parse_error::too_long)];
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ((seen[error_code(7, first)]), 2);
  EXPECT_EQ((seen[error_code(7, left)]), 1);
  EXPECT_EQ((seen[error_code(parse_error::too_long)]), 2);
}

TEST(ErrorConditionHash, EqualConditionsHashEqualAndKeyOneEntry) {
  plain_category const first(shared_id), second(shared_id);
  std::hash<error_condition> const h;
  EXPECT_EQ(h(error_condition(3, first)), h(error_condition(3, second)));

  std::unordered_set<error_condition> conditions;
  conditions.insert(errc::invalid_argument);
  conditions.insert(error_condition(EINVAL, generic_category()));
  conditions.insert(error_condition(EINVAL, system_category()));
  conditions.insert(error_condition(3, first));
  conditions.insert(error_condition(3, second));
  conditions.insert(retry::worth_it);
  EXPECT_EQ(conditions.size(), 4u);
  EXPECT_EQ(conditions.count(errc::invalid_argument), 1u);
}

}  // namespace
