// Error codes as standard code writes them: errc conditions, enumerations
// of one's own plugged in through the traits and argument-dependent lookup,
// codes as keys of unordered containers, and every system_error
// constructor.
#include <zarvo/orvel/io.hpp>  // so that failures print the values
#include <zarvo/system/detail/system_category_posix.hpp>
#include <zarvo/system/error_code.hpp>
#include <zarvo/system/system_error.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace {

using zarvo::system::errc;
using zarvo::system::error_category;
using zarvo::system::error_code;
using zarvo::system::error_condition;
using zarvo::system::generic_category;
using zarvo::system::system_category;
using zarvo::system::system_error;

// --- errc ---------------------------------------------------------------

struct errc_case {
  // The enumerator itself has to carry the errno number: the first Errc test casts it to int and
  // compares it with value.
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
// Pins the number of rows, so one dropped or added by accident stops the build. The rows are names
// and not distinct numbers: on Linux EAGAIN and EWOULDBLOCK are one value, as are ENOTSUP and
// EOPNOTSUPP, and both names stay in the table.
static_assert(sizeof(errc_cases) / sizeof(errc_cases[0]) == 78,
              "every portable name");

// Takes each errno number through three forms: a condition made from the name, a code in the
// generic category and a code in the system category. Both codes have to meet the condition, which
// is what lets a caller test a system code against a portable name.
TEST(Errc, EveryNameIsAGenericConditionThatSystemCodesMeet) {
  for (auto const& c : errc_cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(static_cast<int>(c.e), c.value);
    // The system category maps exactly these values to generic ones.
    EXPECT_TRUE(zarvo::system::detail::is_generic_value(c.value));

    // Copy-initialisation, so this line also needs the conversion from errc to be implicit.
    error_condition const cond = c.e;
    EXPECT_EQ(cond.value(), c.value);
    EXPECT_EQ(cond.category(), generic_category());
    // Called unqualified and with no using-declaration for it, so lookup finds the function
    // through the namespace of errc.
    EXPECT_EQ(make_error_condition(c.e), cond);

    error_code const made = make_error_code(c.e);
    EXPECT_EQ(made, error_code(c.value, generic_category()));

    // A code as a clock stores it, and the same value in the generic
    // category, both meet the condition, from either side.
    error_code const sys(c.value, system_category());
    EXPECT_TRUE(sys == c.e);
    EXPECT_TRUE(c.e == sys);
    // The negated operator is checked apart from ==, since an overload of its own could disagree
    // with it.
    EXPECT_FALSE(sys != c.e);
    EXPECT_TRUE(made == c.e);
  }
}

// The other half of the mapping: a system code meets the name for its own number and no other, so
// EINVAL meets neither bad_address nor io_error.
TEST(Errc, OtherValuesDoNotMeetTheCondition) {
  error_code const sys(EINVAL, system_category());
  EXPECT_TRUE(sys != errc::bad_address);
  EXPECT_FALSE(sys == errc::io_error);
  // A system value with no portable meaning meets no errc.
  error_code const odd(-12345, system_category());
  // POSIX errno values are positive, so a negative number cannot coincide with a row of the table
  // on any such platform.
  for (auto const& c : errc_cases) EXPECT_FALSE(odd == c.e) << c.value;
  // 0 is no failure, and no errc either.
  EXPECT_FALSE(error_code() == errc::invalid_argument);
}

// errc names conditions, not codes: it does not become an error_code by
// itself, as the standard has it.
static_assert(zarvo::system::is_error_condition_enum_v<errc>, "");
// In practice a code is made from a portable name by calling make_error_code, as the timed_out
// case in the last test does; plain initialisation of an error_code from errc does not compile.
static_assert(!zarvo::system::is_error_code_enum_v<errc>, "");
static_assert(std::is_convertible<errc, error_condition>::value, "");
static_assert(!std::is_convertible<errc, error_code>::value, "");
// A bare number says nothing about its category, so a code is built from the value and the
// category together.
static_assert(!std::is_convertible<int, error_code>::value, "");

}  // namespace

// --- an enumeration of one's own ------------------------------------------

namespace parser {

// ok is 0 so that a code made from it does not count as a failure. The category's message and
// default_error_condition test for 1 and 2 as plain integers, so renumbering here means changing
// both of them too.
enum class parse_error { ok = 0, bad_digit = 1, too_long = 2 };

// A category written as for the standard library: default-constructed, so
// known by its address. It maps too_long to the portable overflow condition.
class parse_category final : public zarvo::system::error_category {
 public:
  char const* name() const noexcept override { return "parse"; }
  // Only 1 and 2 have texts of their own; any other value, 0 included, gives "parse error".
  std::string message(int ev) const override {
    return ev == 1 ? "bad digit" : ev == 2 ? "too long" : "parse error";
  }
  // For 2 the returned errc converts to a condition in the generic category, which is how a
  // too_long code comes to equal errc::value_too_large. Other values go to the base class, so
  // bad_digit does not meet that condition.
  zarvo::system::error_condition default_error_condition(
      int ev) const noexcept override {
    if (ev == 2) return zarvo::system::errc::value_too_large;
    return error_category::default_error_condition(ev);
  }
};

// One object for the whole program, made on the first call. The category is known by its address,
// so codes compare equal only if they all refer to this instance; returning a copy, or making a
// second object, would turn equal values into different errors.
inline parse_category const& parse_category_instance() {
  static parse_category const instance;
  return instance;
}

// Found by argument-dependent lookup from inside error_code.
inline zarvo::system::error_code make_error_code(parse_error e) noexcept {
  // A scoped enumeration does not convert to int by itself, hence the cast. This is the one place
  // where a parse_error is tied to its category.
  return zarvo::system::error_code(static_cast<int>(e),
                                   parse_category_instance());
}

// A condition of its own: "worth retrying", met by system codes that say
// the call was interrupted or should be tried again.
enum class retry { worth_it = 1 };

// Here the condition's category decides which codes meet it, through equivalent, whereas
// parse_category lets the code's category name a condition. Use this direction when the codes
// belong to somebody else, as the system's do.
class retry_category final : public zarvo::system::error_category {
 public:
  // An id of 0 leaves the category known by its address, so conditions must refer to the single
  // object that retry_category_instance returns.
  retry_category() noexcept : error_category(0) {}
  char const* name() const noexcept override { return "retry"; }
  std::string message(int) const override { return "worth retrying"; }
  // Takes the code whole and not just its value, because the same number means something else in
  // another category. A system EINTR passes; EINVAL fails on the value, and a generic EINTR fails
  // on the category.
  bool equivalent(zarvo::system::error_code const& code,
                  int condition) const noexcept override {
    // 1 is the number of retry::worth_it. A further enumerator would be met by no code through
    // this method until it gets a case here.
    return condition == 1 &&
           code.category() == zarvo::system::system_category() &&
           (code.value() == EINTR || code.value() == EAGAIN);
  }
};

inline retry_category const& retry_category_instance() {
  static retry_category const instance;
  return instance;
}

// The conversion from retry to error_condition relies on this exact name in the namespace of the
// enumeration, where argument-dependent lookup searches.
inline zarvo::system::error_condition make_error_condition(retry e) noexcept {
  return zarvo::system::error_condition(static_cast<int>(e),
                                        retry_category_instance());
}

}  // namespace parser

// Switches on the conversion from parse_error to error_code. The specialisation has to come before
// the first use that instantiates the trait, so it stands after the enumeration and before the
// tests.
template <>
struct zarvo::system::is_error_code_enum<parser::parse_error> : std::true_type {
};
// retry is marked as a condition only, so it can be compared with codes but never stored as one.
template <>
struct zarvo::system::is_error_condition_enum<parser::retry> : std::true_type {
};

namespace {

using parser::parse_error;
using parser::retry;

TEST(UserErrorEnum, ConstructsAndAssignsThroughItsOwnMakeErrorCode) {
  // The trait admits the enumeration, then make_error_code from namespace parser supplies value 1
  // and the category.
  error_code ec = parse_error::bad_digit;
  EXPECT_EQ(ec.value(), 1);
  EXPECT_STREQ(ec.category().name(), "parse");
  EXPECT_TRUE(ec.failed());
  EXPECT_EQ(ec.message(), "bad digit");

  // Default-constructed, so without an id: equal only to itself.
  EXPECT_EQ(ec.category().id(), 0u);
  // Same type, same name and same id of 0, yet a different object, and so a different category.
  parser::parse_category const other;
  EXPECT_NE(ec.category(), other);

  // Assigning ok resets the value to 0 but not the category: the code stays a parse code and does
  // not turn into a default-constructed one.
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
  // An error enumeration on the right becomes a code and not a condition, so the categories have
  // to match as well as the values.
  EXPECT_NE(error_code(2, system_category()), parse_error::too_long);
  // Its category maps it to the portable condition, which a system code of
  // the same meaning also meets; the codes themselves stay unequal.
  EXPECT_TRUE(ec == errc::value_too_large);
  // Equality with a condition does not carry over between codes: ec and sys_overflow both equal
  // value_too_large, but not each other. Compare with the condition when only the meaning matters.
  error_code const sys_overflow(EOVERFLOW, system_category());
  EXPECT_TRUE(sys_overflow == errc::value_too_large);
  EXPECT_NE(ec, sys_overflow);
  EXPECT_FALSE(error_code(parse_error::bad_digit) == errc::value_too_large);
}

TEST(UserErrorEnum, ConditionOfItsOwnIsMetByTheCodesItsCategoryNames) {
  error_condition cond = retry::worth_it;
  EXPECT_STREQ(cond.category().name(), "retry");
  EXPECT_EQ(cond.value(), 1);

  // The first three rows vary the value within the system category, the fourth keeps EINTR but
  // changes the category, and the last has a foreign category altogether.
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

  // Assigning an errc replaces both the value and the category, so nothing of the retry condition
  // is left.
  cond = errc::interrupted;
  EXPECT_EQ(cond.category(), generic_category());
  EXPECT_EQ(cond.value(), EINTR);
}

// --- hashing ------------------------------------------------------------

// Two objects of one category with an id (as when two shared objects each
// make one): equal by id, so they must hash alike.
class shared_id_category final : public error_category {
 public:
  // A nonzero id is what makes separate objects count as one category. With 0 they would be
  // compared by address, as anonymous_category objects are.
  shared_id_category() noexcept : error_category(0x5EED5EED5EED5EEDULL) {}
  char const* name() const noexcept override { return "shared-id"; }
  std::string message(int) const override { return "shared-id"; }
};

// Without an id: each object is a category of its own.
class anonymous_category final : public error_category {
 public:
  anonymous_category() noexcept : error_category(0) {}
  char const* name() const noexcept override { return "anonymous"; }
  std::string message(int) const override { return "anonymous"; }
};

TEST(ErrorCodeHash, EqualCodesHashEqualAndKeyOneEntry) {
  shared_id_category const first, second;
  anonymous_category const left, right;
  // These three are preconditions of everything below, so they are ASSERTs: if the categories did
  // not compare as intended, the hash checks would prove nothing.
  ASSERT_EQ(first.id(), 0x5EED5EED5EED5EEDULL);
  ASSERT_EQ(static_cast<error_category const&>(first),
            static_cast<error_category const&>(second));
  ASSERT_NE(static_cast<error_category const&>(left),
            static_cast<error_category const&>(right));

  std::hash<error_code> const h;
  // Unordered containers need equal keys to hash alike. A hash taken from the category's address
  // would break this, since first and second lie at different addresses.
  EXPECT_EQ(h(error_code(7, first)), h(error_code(7, second)));
  EXPECT_EQ(h(error_code(EINVAL, system_category())),
            h(error_code(EINVAL, system_category())));

  // Declared after the categories and so destroyed before them: its keys refer to those objects
  // and must not outlive them.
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
  // Nine increments on seven keys: value 7 in the shared, left, right, system and generic
  // categories, value 8 in the shared one, and too_long. The size is read before the lookups
  // because operator[] would insert a missing key.
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ((seen[error_code(7, first)]), 2);
  EXPECT_EQ((seen[error_code(7, left)]), 1);
  EXPECT_EQ((seen[error_code(parse_error::too_long)]), 2);
}

TEST(ErrorConditionHash, EqualConditionsHashEqualAndKeyOneEntry) {
  shared_id_category const first, second;
  std::hash<error_condition> const h;
  EXPECT_EQ(h(error_condition(3, first)), h(error_condition(3, second)));

  std::unordered_set<error_condition> conditions;
  conditions.insert(errc::invalid_argument);
  conditions.insert(error_condition(EINVAL, generic_category()));
  conditions.insert(error_condition(EINVAL, system_category()));
  conditions.insert(error_condition(3, first));
  conditions.insert(error_condition(3, second));
  conditions.insert(retry::worth_it);
  // Six insertions leave four: the two generic EINVALs are one, the system EINVAL is separate, the
  // two shared-id conditions are one, and retry adds the last.
  EXPECT_EQ(conditions.size(), 4u);
  EXPECT_EQ(conditions.count(errc::invalid_argument), 1u);
}

// --- system_error constructors ------------------------------------------

class text_category final : public error_category {
 public:
  text_category() noexcept : error_category(0) {}
  char const* name() const noexcept override { return "text"; }
  // Puts the value into the text, so a what() ending in "message 5" shows that both the value and
  // the category reached the exception.
  std::string message(int ev) const override {
    return "message " + std::to_string(ev);
  }
};

// The rule for what(): a non-empty text, then ": ", then the category's message. An empty text,
// whether a string or a char pointer, drops the separator too and leaves "message 5".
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
    // Compares addresses, which is stricter than category equality: the exception refers to the
    // caller's category object, so cat has to outlive every row.
    EXPECT_EQ(&c.e.code().category(), &cat);
  }
}

TEST(SystemErrorConstructors, KeepTheCodeOfAnEnumeration) {
  // The enumeration converts to an error_code on its way into the constructor, so no code needs to
  // be spelled out.
  system_error const e(parse_error::bad_digit, "reading");
  EXPECT_STREQ(e.what(), "reading: bad digit");
  EXPECT_TRUE(e.code() == parse_error::bad_digit);
  system_error const g(make_error_code(errc::timed_out));
  EXPECT_TRUE(g.code() == errc::timed_out);
  EXPECT_EQ(g.code().category(), generic_category());
}

}  // namespace
