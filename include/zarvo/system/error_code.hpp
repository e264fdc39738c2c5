// zarvo/system/error_code.hpp: failures as a value in a category.
//
//   zarvo::system::error_code ec;
//   auto t = zarvo::orvel::thread_clock::now(ec);   // never throws
//   if (ec.failed()) std::cerr << ec.message() << '\n';
//
//   auto t2 = zarvo::orvel::thread_clock::now(zarvo::throws());  // throws
//
//   if (ec == zarvo::system::errc::invalid_argument) ...  // any category
//   std::unordered_map<zarvo::system::error_code, int> seen;
//
// A failure is an int together with the category that says how to read it.
// Both built-in categories read the value as an errno number; the system
// category maps the values that have a portable meaning to the generic
// category. Categories are compared by a 64-bit id, so a second object of a
// built-in category made elsewhere (in another shared object, say) still
// equals the first; a category with id 0 is identified by its address.
//
// An enumeration of one's own becomes a code or a condition as with the
// standard: specialise is_error_code_enum (or is_error_condition_enum) for it
// and declare make_error_code (or make_error_condition) beside it, where
// argument-dependent lookup finds it. Only that lookup is used, so nothing
// else of the same name, declared anywhere, takes part.
#ifndef ZARVO_SYSTEM_ERROR_CODE_HPP
#define ZARVO_SYSTEM_ERROR_CODE_HPP

#include <zarvo/detail/print_hint.hpp>
#include <zarvo/system/detail/generic_category.hpp>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>

// Categories hand std::string across the library boundary, so a consumer
// must use the standard library, and the string ABI, that the library was
// built with; a mismatch would corrupt every message at run time, so it is
// stopped here. The record is written when the library is configured, and
// is absent only from headers used straight from the source tree.
#if defined(__has_include)
#if __has_include(<zarvo/system/detail/library_abi.hpp>)
#include <zarvo/system/detail/library_abi.hpp>
#if defined(__GLIBCXX__)
#if !ZARVO_LIBRARY_BUILT_WITH_LIBSTDCXX
#error \
    "zarvo orvel was built with another C++ standard library than libstdc++, which this build uses; build both with the same one"
#elif _GLIBCXX_USE_CXX11_ABI != ZARVO_LIBRARY_GLIBCXX_USE_CXX11_ABI
#error \
    "zarvo orvel was built with the other libstdc++ string ABI; build with the _GLIBCXX_USE_CXX11_ABI it was built with"
#endif
#elif ZARVO_LIBRARY_BUILT_WITH_LIBSTDCXX
#error \
    "zarvo orvel was built with libstdc++, and this build uses another C++ standard library; build both with the same one"
#endif
#endif
#endif

namespace zarvo {
namespace system {

class error_category;
class error_code;
class error_condition;

// Whether E converts implicitly to an error_code, through a
// make_error_code(E) found by argument-dependent lookup.
template <class E>
struct is_error_code_enum : std::false_type {};

// Whether E converts implicitly to an error_condition, through a
// make_error_condition(E) found by argument-dependent lookup.
template <class E>
struct is_error_condition_enum : std::false_type {};

template <class E>
inline constexpr bool is_error_code_enum_v = is_error_code_enum<E>::value;
template <class E>
inline constexpr bool is_error_condition_enum_v =
    is_error_condition_enum<E>::value;

// The portable conditions, by the platform's errno numbers; each converts
// implicitly to an error_condition in the generic category, so that a code
// of any category compares with it through its category's mapping.
//
// The names are listed once, here, as X(name, errno name); the system
// category's table of portable values is made from the same list (in
// detail/system_category_posix.hpp, which undefines it after that use).
#define ZARVO_SYSTEM_DETAIL_ERRC_LIST(X)        \
  X(address_family_not_supported, EAFNOSUPPORT) \
  X(address_in_use, EADDRINUSE)                 \
  X(address_not_available, EADDRNOTAVAIL)       \
  X(already_connected, EISCONN)                 \
  X(argument_list_too_long, E2BIG)              \
  X(argument_out_of_domain, EDOM)               \
  X(bad_address, EFAULT)                        \
  X(bad_file_descriptor, EBADF)                 \
  X(bad_message, EBADMSG)                       \
  X(broken_pipe, EPIPE)                         \
  X(connection_aborted, ECONNABORTED)           \
  X(connection_already_in_progress, EALREADY)   \
  X(connection_refused, ECONNREFUSED)           \
  X(connection_reset, ECONNRESET)               \
  X(cross_device_link, EXDEV)                   \
  X(destination_address_required, EDESTADDRREQ) \
  X(device_or_resource_busy, EBUSY)             \
  X(directory_not_empty, ENOTEMPTY)             \
  X(executable_format_error, ENOEXEC)           \
  X(file_exists, EEXIST)                        \
  X(file_too_large, EFBIG)                      \
  X(filename_too_long, ENAMETOOLONG)            \
  X(function_not_supported, ENOSYS)             \
  X(host_unreachable, EHOSTUNREACH)             \
  X(identifier_removed, EIDRM)                  \
  X(illegal_byte_sequence, EILSEQ)              \
  X(inappropriate_io_control_operation, ENOTTY) \
  X(interrupted, EINTR)                         \
  X(invalid_argument, EINVAL)                   \
  X(invalid_seek, ESPIPE)                       \
  X(io_error, EIO)                              \
  X(is_a_directory, EISDIR)                     \
  X(message_size, EMSGSIZE)                     \
  X(network_down, ENETDOWN)                     \
  X(network_reset, ENETRESET)                   \
  X(network_unreachable, ENETUNREACH)           \
  X(no_buffer_space, ENOBUFS)                   \
  X(no_child_process, ECHILD)                   \
  X(no_link, ENOLINK)                           \
  X(no_lock_available, ENOLCK)                  \
  X(no_message_available, ENODATA)              \
  X(no_message, ENOMSG)                         \
  X(no_protocol_option, ENOPROTOOPT)            \
  X(no_space_on_device, ENOSPC)                 \
  X(no_stream_resources, ENOSR)                 \
  X(no_such_device_or_address, ENXIO)           \
  X(no_such_device, ENODEV)                     \
  X(no_such_file_or_directory, ENOENT)          \
  X(no_such_process, ESRCH)                     \
  X(not_a_directory, ENOTDIR)                   \
  X(not_a_socket, ENOTSOCK)                     \
  X(not_a_stream, ENOSTR)                       \
  X(not_connected, ENOTCONN)                    \
  X(not_enough_memory, ENOMEM)                  \
  X(not_supported, ENOTSUP)                     \
  X(operation_canceled, ECANCELED)              \
  X(operation_in_progress, EINPROGRESS)         \
  X(operation_not_permitted, EPERM)             \
  X(operation_not_supported, EOPNOTSUPP)        \
  X(operation_would_block, EWOULDBLOCK)         \
  X(owner_dead, EOWNERDEAD)                     \
  X(permission_denied, EACCES)                  \
  X(protocol_error, EPROTO)                     \
  X(protocol_not_supported, EPROTONOSUPPORT)    \
  X(read_only_file_system, EROFS)               \
  X(resource_deadlock_would_occur, EDEADLK)     \
  X(resource_unavailable_try_again, EAGAIN)     \
  X(result_out_of_range, ERANGE)                \
  X(state_not_recoverable, ENOTRECOVERABLE)     \
  X(stream_timeout, ETIME)                      \
  X(text_file_busy, ETXTBSY)                    \
  X(timed_out, ETIMEDOUT)                       \
  X(too_many_files_open_in_system, ENFILE)      \
  X(too_many_files_open, EMFILE)                \
  X(too_many_links, EMLINK)                     \
  X(too_many_symbolic_link_levels, ELOOP)       \
  X(value_too_large, EOVERFLOW)                 \
  X(wrong_protocol_type, EPROTOTYPE)

enum class errc {
// name is an enumerator's name, which takes no parentheses.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define ZARVO_SYSTEM_DETAIL_ERRC_ENUMERATOR(name, value) name = value,
  ZARVO_SYSTEM_DETAIL_ERRC_LIST(ZARVO_SYSTEM_DETAIL_ERRC_ENUMERATOR)
#undef ZARVO_SYSTEM_DETAIL_ERRC_ENUMERATOR
};

template <>
struct is_error_condition_enum<errc> : std::true_type {};

namespace detail {

// Nothing to call: found first by ordinary lookup from the functions below,
// they hide whatever else the program has named make_error_code or
// make_error_condition (a variable, a function for another type), so that
// only argument-dependent lookup finds the one declared beside the enum.
void make_error_code() = delete;
void make_error_condition() = delete;

template <class E>
auto code_of_enum(E e) noexcept {
  return make_error_code(e);
}

template <class E>
auto condition_of_enum(E e) noexcept {
  return make_error_condition(e);
}

}  // namespace detail

// How to read the values of one kind of failure. Derive from it, pass your
// own id (or 0) to the constructor, and implement name() and message(int).
// Category objects are never destroyed through this class, so it has no
// virtual destructor; keep yours alive as long as any code refers to it.
class error_category {
 public:
  error_category(error_category const&) = delete;
  error_category& operator=(error_category const&) = delete;

  virtual char const* name() const noexcept = 0;

  // The portable condition for ev; by default ev in this category.
  virtual error_condition default_error_condition(int ev) const noexcept;

  // Whether code, in this category, means condition.
  virtual bool equivalent(int code,
                          error_condition const& condition) const noexcept;

  // Whether code means the value condition of this category.
  virtual bool equivalent(error_code const& code, int condition) const noexcept;

  // The text for ev. Throws only when the string cannot be allocated.
  virtual std::string message(int ev) const = 0;

  // The text for ev in at most len bytes (NUL included) of buffer, allocating
  // nothing of its own and never throwing. Returns buffer, or a constant text
  // when none could be written; use the returned pointer.
  virtual char const* message(int ev, char* buffer,
                              unsigned long len) const noexcept;

  // Whether ev is a failure in this category; by default every value but 0.
  virtual bool failed(int ev) const noexcept { return ev != 0; }

  // Same id, or for a category without id (0) the same object.
  bool operator==(error_category const& rhs) const noexcept {
    return rhs.category_id == 0 ? this == &rhs : category_id == rhs.category_id;
  }
  bool operator!=(error_category const& rhs) const noexcept {
    return !(*this == rhs);
  }

  // A strict order that agrees with ==, so that codes can key an ordered
  // container: categories with an id first, by id, then those without, by
  // address.
  bool operator<(error_category const& rhs) const noexcept {
    if ((category_id == 0) != (rhs.category_id == 0)) {
      return rhs.category_id == 0;
    }
    if (category_id != 0) return category_id < rhs.category_id;
    return std::less<error_category const*>()(this, &rhs);
  }

  // The id this category was built with; 0 for one known by its address.
  unsigned long long id() const noexcept { return category_id; }

 protected:
  explicit constexpr error_category(unsigned long long id) noexcept
      : category_id(id) {}
  // No id: the category is known by its address, as a category written for
  // the standard library is. constexpr, so that a category of one's own can
  // be constant-initialised.
  constexpr error_category() noexcept : category_id(0) {}
  ~error_category() = default;

 private:
  unsigned long long category_id;
};

namespace detail {

// Every constructor and assign asks the category, even a built-in one, so a
// category that redefines failure is always obeyed.
inline bool failed_impl(int ev, error_category const& cat) noexcept {
  return cat.failed(ev);
}

// The built-in categories are not final, though nothing derives from them:
// an optimising clang (17 and later) turns a dynamic_cast to a final class
// into a comparison with the address of its virtual table, and every image
// has its own table of these classes, the library exporting none, so a
// program's cast of the library's objects would fail. Their destructors are
// protected instead, so that none is deleted through a pointer to it.
//
// Each class holds its one object itself (instance()). The constructors are
// constexpr and the destructors trivial, so the object is constant-
// initialised: it is complete in the image before any code runs, so before
// its first use, also from another static initialiser; reaching it tests
// no one-time guard, and clearing a code is three stores. Nothing is built
// at run time and nothing is registered to run at exit, so the object stays
// usable from static destructors. The variable is constexpr so that a
// constructor that stopped being constant would not compile, rather than
// quietly bring the guard back.
class generic_error_category : public error_category {
 public:
  constexpr generic_error_category() noexcept
      : error_category(0xB2AB117A257EDF0DULL) {}

  char const* name() const noexcept override { return "generic"; }
  std::string message(int ev) const override {
    return generic_error_category_message(ev);
  }
  char const* message(int ev, char* buffer,
                      unsigned long len) const noexcept override {
    return generic_error_category_message(ev, buffer, len);
  }

  static generic_error_category const& instance() noexcept {
    static constexpr generic_error_category generic_category_instance{};
    return generic_category_instance;
  }

 protected:
  ~generic_error_category() = default;
};

class system_error_category : public error_category {
 public:
  constexpr system_error_category() noexcept
      : error_category(0x8FAFD21E25C5E09BULL) {}

  char const* name() const noexcept override { return "system"; }
  error_condition default_error_condition(int ev) const noexcept override;
  std::string message(int ev) const override {
    return generic_error_category_message(ev);
  }
  char const* message(int ev, char* buffer,
                      unsigned long len) const noexcept override {
    return generic_error_category_message(ev, buffer, len);
  }

  static system_error_category const& instance() noexcept {
    static constexpr system_error_category system_category_instance{};
    return system_category_instance;
  }

 protected:
  ~system_error_category() = default;
};

}  // namespace detail

// The category of portable errno conditions. Complete before any code runs
// and never destroyed, so it is usable from static constructors and
// destructors alike.
inline error_category const& generic_category() noexcept {
  return detail::generic_error_category::instance();
}

// The category of the values the platform reports; every clock failure is in
// it. Complete before any code runs, never destroyed.
inline error_category const& system_category() noexcept {
  return detail::system_error_category::instance();
}

// A portable condition: a value and a category, compared by value and
// category identity.
class error_condition {
 public:
  // 0 in the generic category: no failure.
  error_condition() noexcept : error_condition(0, generic_category()) {}

  error_condition(int ev, error_category const& cat) noexcept
      : code_value(ev),
        failed_flag(detail::failed_impl(ev, cat)),
        category_ptr(&cat) {}

  // The condition make_error_condition(e) gives, found by argument-dependent
  // lookup beside E.
  template <class E,
            class = std::enable_if_t<is_error_condition_enum<E>::value>>
  error_condition(E e) noexcept
      : error_condition(detail::condition_of_enum(e)) {}

  template <class E,
            class = std::enable_if_t<is_error_condition_enum<E>::value>>
  error_condition& operator=(E e) noexcept {
    *this = detail::condition_of_enum(e);
    return *this;
  }

  void assign(int ev, error_category const& cat) noexcept {
    code_value = ev;
    failed_flag = detail::failed_impl(ev, cat);
    category_ptr = &cat;
  }

  // 0 in the generic category, as a default condition.
  void clear() noexcept { assign(0, generic_category()); }

  int value() const noexcept { return code_value; }
  error_category const& category() const noexcept { return *category_ptr; }
  std::string message() const { return category().message(value()); }

  // What the category said of the value when it was set.
  bool failed() const noexcept { return failed_flag; }
  explicit operator bool() const noexcept { return failed_flag; }

  friend bool operator==(error_condition const& lhs,
                         error_condition const& rhs) noexcept {
    return lhs.code_value == rhs.code_value &&
           *lhs.category_ptr == *rhs.category_ptr;
  }
  friend bool operator!=(error_condition const& lhs,
                         error_condition const& rhs) noexcept {
    return !(lhs == rhs);
  }

  // By category, then by value; agrees with ==.
  friend bool operator<(error_condition const& lhs,
                        error_condition const& rhs) noexcept {
    return *lhs.category_ptr < *rhs.category_ptr ||
           (*lhs.category_ptr == *rhs.category_ptr &&
            lhs.code_value < rhs.code_value);
  }

 private:
  int code_value;
  bool failed_flag;
  error_category const* category_ptr;
};

// A value as the platform reported it, with its category. The clocks write
// one into their caller's variable and never keep it.
class error_code {
 public:
  // 0 in the system category: no failure, as after clear().
  error_code() noexcept
      : code_value(0), failed_flag(false), category_ptr(&system_category()) {}

  error_code(int ev, error_category const& cat) noexcept
      : code_value(ev),
        failed_flag(detail::failed_impl(ev, cat)),
        category_ptr(&cat) {}

  // The code make_error_code(e) gives, found by argument-dependent lookup
  // beside E.
  template <class E, class = std::enable_if_t<is_error_code_enum<E>::value>>
  error_code(E e) noexcept : error_code(detail::code_of_enum(e)) {}

  template <class E, class = std::enable_if_t<is_error_code_enum<E>::value>>
  error_code& operator=(E e) noexcept {
    *this = detail::code_of_enum(e);
    return *this;
  }

  void assign(int ev, error_category const& cat) noexcept {
    code_value = ev;
    failed_flag = detail::failed_impl(ev, cat);
    category_ptr = &cat;
  }

  // 0, not failed, system category. 0 is never a failure, so the category
  // is not asked.
  void clear() noexcept {
    code_value = 0;
    failed_flag = false;
    category_ptr = &system_category();
  }

  int value() const noexcept { return code_value; }
  error_category const& category() const noexcept { return *category_ptr; }
  std::string message() const { return category().message(value()); }

  // The portable condition of this value, as its category maps it.
  error_condition default_error_condition() const noexcept {
    return category_ptr->default_error_condition(code_value);
  }

  bool failed() const noexcept { return failed_flag; }
  explicit operator bool() const noexcept { return failed_flag; }

  friend bool operator==(error_code const& lhs,
                         error_code const& rhs) noexcept {
    return lhs.code_value == rhs.code_value &&
           *lhs.category_ptr == *rhs.category_ptr;
  }
  friend bool operator!=(error_code const& lhs,
                         error_code const& rhs) noexcept {
    return !(lhs == rhs);
  }

  // By category, then by value; agrees with ==.
  friend bool operator<(error_code const& lhs, error_code const& rhs) noexcept {
    return *lhs.category_ptr < *rhs.category_ptr ||
           (*lhs.category_ptr == *rhs.category_ptr &&
            lhs.code_value < rhs.code_value);
  }

  // Whether the code means the condition, as either category sees it.
  friend bool operator==(error_code const& code,
                         error_condition const& condition) noexcept {
    return code.category().equivalent(code.value(), condition) ||
           condition.category().equivalent(code, condition.value());
  }
  friend bool operator==(error_condition const& condition,
                         error_code const& code) noexcept {
    return code == condition;
  }
  friend bool operator!=(error_code const& code,
                         error_condition const& condition) noexcept {
    return !(code == condition);
  }
  friend bool operator!=(error_condition const& condition,
                         error_code const& code) noexcept {
    return !(code == condition);
  }

 private:
  int code_value;
  bool failed_flag;
  error_category const* category_ptr;
};

inline error_condition error_category::default_error_condition(
    int ev) const noexcept {
  return error_condition(ev, *this);
}

inline bool error_category::equivalent(
    int code, error_condition const& condition) const noexcept {
  return default_error_condition(code) == condition;
}

inline bool error_category::equivalent(error_code const& code,
                                       int condition) const noexcept {
  return *this == code.category() && code.value() == condition;
}

// e in the generic category.
inline error_code make_error_code(errc e) noexcept {
  return error_code(static_cast<int>(e), generic_category());
}

inline error_condition make_error_condition(errc e) noexcept {
  return error_condition(static_cast<int>(e), generic_category());
}

namespace detail {

// A hash that agrees with the category's ==: by id, or by address for a
// category without one.
inline std::size_t category_hash(error_category const& cat) noexcept {
  return cat.id() != 0 ? std::hash<unsigned long long>()(cat.id())
                       : std::hash<error_category const*>()(&cat);
}

// The value's hash mixed into the category's, so that the same value in two
// categories seldom collides.
inline std::size_t value_category_hash(int ev,
                                       error_category const& cat) noexcept {
  std::size_t const h = category_hash(cat);
  return h ^ (std::hash<int>()(ev) + std::size_t{0x9E3779B9u} + (h << 6) +
              (h >> 2));
}

}  // namespace detail

// The text is built through message(int), which may allocate or throw; any
// failure there gives a fixed text instead and leaves the buffer unwritten.
inline char const* error_category::message(int ev, char* buffer,
                                           unsigned long len) const noexcept {
  if (!detail::bounded_buffer_has_room(buffer, len)) return buffer;
  try {
    std::string const text = message(ev);
    return detail::copy_bounded(text.c_str(), buffer, len);
  } catch (...) {
    return "Message text unavailable";
  }
}

}  // namespace system

namespace detail {

// The sentinel's address: fixed, never null, and no object lives there, so it
// needs no storage and no export and every caller gets the same one.
inline system::error_code* throws() noexcept {
  return reinterpret_cast<system::error_code*>(8);
}

}  // namespace detail

// Pass this to a `now(error_code&)` to be thrown a `system_error` instead of
// having the failure stored. Nothing ever reads or writes through it.
inline system::error_code& throws() noexcept { return *detail::throws(); }

}  // namespace zarvo

#include <zarvo/system/detail/system_category_posix.hpp>

namespace zarvo {
namespace system {
namespace detail {

inline error_condition system_error_category::default_error_condition(
    int ev) const noexcept {
  return system_category_default_error_condition_posix(ev);
}

}  // namespace detail
}  // namespace system
}  // namespace zarvo

// Codes and conditions key unordered containers: equal values hash equal,
// and categories are told apart as == tells them apart.
namespace std {

template <>
struct hash<zarvo::system::error_code> {
  // The member types that C++17 code may still name.
  using argument_type = zarvo::system::error_code;
  using result_type = std::size_t;

  std::size_t operator()(zarvo::system::error_code const& ec) const noexcept {
    return zarvo::system::detail::value_category_hash(ec.value(),
                                                      ec.category());
  }
};

template <>
struct hash<zarvo::system::error_condition> {
  using argument_type = zarvo::system::error_condition;
  using result_type = std::size_t;

  std::size_t operator()(
      zarvo::system::error_condition const& ec) const noexcept {
    return zarvo::system::detail::value_category_hash(ec.value(),
                                                      ec.category());
  }
};

}  // namespace std

#endif  // ZARVO_SYSTEM_ERROR_CODE_HPP
