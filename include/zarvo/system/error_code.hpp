// zarvo/system/error_code.hpp: failures as a value in a category.
//
//   zarvo::system::error_code ec;
//   auto t = zarvo::orvel::thread_clock::now(ec);   // never throws
//   if (ec.failed()) std::cerr << ec.message() << '\n';
//
//   auto t2 = zarvo::orvel::thread_clock::now(zarvo::throws());  // throws
//
// A failure is an int together with the category that says how to read it.
// Both built-in categories read the value as an errno number; the system
// category maps the values that have a portable meaning to the generic
// category. Categories are compared by a 64-bit id, so a second object of a
// built-in category made elsewhere (in another shared object, say) still
// equals the first; a category with id 0 is identified by its address.
#ifndef ZARVO_SYSTEM_ERROR_CODE_HPP
#define ZARVO_SYSTEM_ERROR_CODE_HPP

#include <zarvo/system/detail/generic_category.hpp>

#include <cstring>
#include <functional>
#include <string>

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

class error_code;
class error_condition;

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

 protected:
  explicit error_category(unsigned long long id) noexcept : category_id(id) {}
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

class generic_error_category final : public error_category {
 public:
  generic_error_category() noexcept : error_category(0xB2AB117A257EDF0DULL) {}

  char const* name() const noexcept override { return "generic"; }
  std::string message(int ev) const override {
    return generic_error_category_message(ev);
  }
  char const* message(int ev, char* buffer,
                      unsigned long len) const noexcept override {
    return generic_error_category_message(ev, buffer, len);
  }
};

class system_error_category final : public error_category {
 public:
  system_error_category() noexcept : error_category(0x8FAFD21E25C5E09BULL) {}

  char const* name() const noexcept override { return "system"; }
  error_condition default_error_condition(int ev) const noexcept override;
  std::string message(int ev) const override {
    return generic_error_category_message(ev);
  }
  char const* message(int ev, char* buffer,
                      unsigned long len) const noexcept override {
    return generic_error_category_message(ev, buffer, len);
  }
};

}  // namespace detail

// The category of portable errno conditions. Built on first use, never
// destroyed, so it stays usable from static destructors.
inline error_category const& generic_category() noexcept {
  static detail::generic_error_category generic_category_instance;
  return generic_category_instance;
}

// The category of the values the platform reports; every clock failure is in
// it. Built on first use, never destroyed.
inline error_category const& system_category() noexcept {
  static detail::system_error_category system_category_instance;
  return system_category_instance;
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

// The text is built through message(int), which may allocate or throw; any
// failure there gives a fixed text instead and leaves the buffer unwritten.
inline char const* error_category::message(int ev, char* buffer,
                                           unsigned long len) const noexcept {
  if (len == 0) return buffer;
  if (len == 1) {
    buffer[0] = '\0';
    return buffer;
  }
  try {
    std::string const text = message(ev);
    std::strncpy(buffer, text.c_str(), len - 1);
    buffer[len - 1] = '\0';
    return buffer;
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

#endif  // ZARVO_SYSTEM_ERROR_CODE_HPP
