// zarvo/throw_exception.hpp: the one way an exception leaves the library, and
// how a handler that does not know its type copies or rethrows it.
//
//   zarvo::throw_exception(std::runtime_error("no timebase"));
//
//   try { ... } catch (zarvo::exception_detail::clone_base const& x) {
//     std::unique_ptr<zarvo::exception_detail::clone_base> kept(x.clone());
//     ...
//     kept->rethrow();   // a handler for the original type catches it
//   }
//
// `throw_exception(e)` throws a `wrapexcept<E>` built from a copy of e. That
// object is an E (catch it as E or any public base of E), a `zarvo::exception`
// (the error-info base) and a `clone_base`. `clone()` makes a heap copy with
// its own error information; `rethrow()` throws a copy that shares it. Both
// copies are `clone_impl<error_info_injector<E>>`s, not `wrapexcept<E>`s: a
// handler for `wrapexcept<E>` sees only the original throw.
//
// Everything here is inline and every virtual operation is defined in its
// class, so a program needs from the shared library no symbol but the type
// identities it exports.
#ifndef ZARVO_THROW_EXCEPTION_HPP
#define ZARVO_THROW_EXCEPTION_HPP

#include <zarvo/exception/exception.hpp>

#include <exception>
#include <type_traits>

namespace zarvo {
namespace exception_detail {

// What every exception thrown through throw_exception is, whatever its type.
class clone_base {
 public:
  // A heap copy of the whole exception, with a container of its own (a clone
  // of this one's). The caller owns it and deletes it through this class.
  // Throws what copying throws (std::bad_alloc, a container's clone); this
  // object is then unchanged and nothing is left allocated.
  virtual clone_base* clone() const = 0;

  // Throws a copy that shares this one's container. When building the copy
  // fails, that failure is thrown instead.
  [[noreturn]] virtual void rethrow() const = 0;

  // Ends the whole object, whichever type it was made as. Never throws.
  virtual ~clone_base() noexcept {}

 protected:
  // There is nothing to build or copy: the class has no state.
  clone_base() noexcept {}
  clone_base(clone_base const&) noexcept {}
  // NOLINTNEXTLINE(cert-oop54-cpp): no state, so nothing to guard
  clone_base& operator=(clone_base const&) noexcept { return *this; }
};

// E with the error-info base added (defined below).
template <class E>
class error_info_injector;

// An exception of type T that can copy and rethrow itself (defined below).
template <class T>
class clone_impl;

// `type` is what enable_error_info returns for an E: error_info_injector<E>,
// or E itself when E already derives from zarvo::exception (an injector
// included), since a second error-info base would make a handler for
// zarvo::exception ambiguous and so never match.
template <class E>
struct enable_error_info_return_type {
  using type =
      typename std::conditional<std::is_base_of<zarvo::exception, E>::value, E,
                                error_info_injector<E>>::type;
};

// `type` is X for error_info_injector<X>, and E itself for any other E, so
// that throwing an injector does not wrap the error-info base twice.
template <class E>
struct remove_error_info_injector {
  using type = E;
};
template <class X>
struct remove_error_info_injector<error_info_injector<X>> {
  using type = X;
};

}  // namespace exception_detail

// The type throw_exception<E> throws: a clone_impl of E with the error-info
// base (defined below).
template <class E>
class wrapexcept;

// Throws a wrapexcept<E> built from a copy of e (for E =
// error_info_injector<X>, a wrapexcept<X>); never returns. When building it
// fails (copying E runs out of memory, say), that failure is thrown instead. E
// must derive publicly from std::exception and be copy-constructible.
template <class E>
[[noreturn]] void throw_exception(E const& e);

// Does nothing; a call with an exception that does not derive publicly from
// std::exception does not compile, which is its purpose.
inline void throw_exception_assert_compatibility(
    std::exception const&) noexcept {}

// A copy of e that also carries the error-info base, with an empty container
// and default fields (an E that already has the base is copied as it is).
// Throws what copying E throws.
template <class E>
typename exception_detail::enable_error_info_return_type<E>::type
enable_error_info(E const& e);

namespace exception_detail {

// The object throw_exception throws, built from e. Throws what copying throws.
template <class E>
wrapexcept<typename remove_error_info_injector<E>::type> enable_both(
    E const& e);

// Details below: nothing a user needs to read.

template <class E>
class error_info_injector : public E, public zarvo::exception {
 public:
  // E copied from x; empty info and default plain fields.
  explicit error_info_injector(E const& x) : E(x) {}

  // E copied; the container shared, with one more reference.
  error_info_injector(error_info_injector const&) = default;
  error_info_injector& operator=(error_info_injector const&) = default;

  // The error-info part ends first, then E: the reverse of building.
  ~error_info_injector() noexcept override {}
};

template <class T>
class clone_impl : public T, public virtual clone_base {
  struct clone_tag {};

 public:
  // T copied from x, then given a container of its own (a clone of x's).
  explicit clone_impl(T const& x) : T(x) { copy_zarvo_exception(this, &x); }

  // Shares x's container: what a rethrown copy is.
  clone_impl(clone_impl const& x) = default;

  ~clone_impl() noexcept override {}

  clone_base* clone() const override {
    return new clone_impl(*this, clone_tag());
  }

  // A copy that throws (the caller's type's, or its text's) throws that
  // exception from here instead, which a caller of rethrow handles as any.
  // NOLINTNEXTLINE(cert-err60-cpp)
  [[noreturn]] void rethrow() const override { throw *this; }

 private:
  // A deep copy: the new object gets a clone of x's container. Private, so
  // that deep copies are made only by clone(), whose caller owns them. When
  // x is part of a wrapexcept, only this part is copied.
  clone_impl(clone_impl const& x, clone_tag) : clone_base(), T(x) {
    copy_zarvo_exception(this, &x);
  }
};

}  // namespace exception_detail

template <class E>
class wrapexcept
    : public exception_detail::clone_impl<
          typename exception_detail::enable_error_info_return_type<E>::type> {
  using with_info =
      typename exception_detail::enable_error_info_return_type<E>::type;

 public:
  // The clone_impl base built from x, with a container of its own.
  explicit wrapexcept(with_info const& x)
      : exception_detail::clone_impl<with_info>(x) {}

  ~wrapexcept() noexcept override {}
};

template <class E>
inline typename exception_detail::enable_error_info_return_type<E>::type
enable_error_info(E const& e) {
  return typename exception_detail::enable_error_info_return_type<E>::type(e);
}

namespace exception_detail {

template <class E>
inline wrapexcept<typename remove_error_info_injector<E>::type> enable_both(
    E const& e) {
  return wrapexcept<typename remove_error_info_injector<E>::type>(
      enable_error_info(e));
}

}  // namespace exception_detail

// Always inlined, so that the throw starts in the caller's frame: a frame
// of its own would be one more for the unwinder to search and clean up.
template <class E>
[[noreturn]] __attribute__((always_inline)) inline void throw_exception(
    E const& e) {
  throw_exception_assert_compatibility(e);
  // Returned by value and thrown at once, the wrapper is built directly in
  // the exception storage; the temporary injector it is copied from is the
  // only other object made.
  throw exception_detail::enable_both(e);
}

}  // namespace zarvo

#endif  // ZARVO_THROW_EXCEPTION_HPP
