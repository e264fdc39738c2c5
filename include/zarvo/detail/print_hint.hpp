// zarvo/detail/print_hint.hpp: what `os << value` finds for a time
// value or an error code when <zarvo/orvel/io.hpp> was not included, so that
// the compiler's first line says to include it rather than listing every
// operator<< of the standard library.
//
// The operator<< below takes its value through a conversion, so any operator
// that takes the value as it is beats it: those of io.hpp (included before or
// after this in the same program), a user's own for one of these types, and
// a user's template for all types. It is deleted (clang: unavailable, which
// carries the text), so it is never defined or called, and a test of whether
// a type can be printed (GoogleTest's printers, a user's trait) sees these
// types as not printable until io.hpp is included, as before it existed.
#ifndef ZARVO_DETAIL_PRINT_HINT_HPP
#define ZARVO_DETAIL_PRINT_HINT_HPP

#include <iosfwd>

// Declared, not included: error reporting and the time values each include
// this, and neither includes the other.
namespace zarvo {
namespace system {
class error_code;
class error_condition;
}  // namespace system

namespace orvel {
template <class Rep, class Period>
class duration;
template <class Clock, class Duration>
class time_point;
template <class Rep>
class process_times;
struct thread_times;
}  // namespace orvel

namespace detail {

// Named for what to do: GCC's first line names the parameter's type.
struct include_zarvo_orvel_io_hpp_to_print_this {
  template <class Rep, class Period>
  include_zarvo_orvel_io_hpp_to_print_this(
      orvel::duration<Rep, Period> const&) {}
  template <class Clock, class Duration>
  include_zarvo_orvel_io_hpp_to_print_this(
      orvel::time_point<Clock, Duration> const&) {}
  template <class Rep>
  include_zarvo_orvel_io_hpp_to_print_this(orvel::process_times<Rep> const&) {}
  include_zarvo_orvel_io_hpp_to_print_this(orvel::thread_times const&) {}
  include_zarvo_orvel_io_hpp_to_print_this(system::error_code const&) {}
  include_zarvo_orvel_io_hpp_to_print_this(system::error_condition const&) {}
};

// clang treats an unavailable function as a deleted one in overload
// resolution and in SFINAE, and prints its text; GCC's unavailable is a hard
// error even inside SFINAE, so GCC gets a plain deleted function.
#if defined(__clang__)
#define ZARVO_DETAIL_PRINT_HINT                       \
  __attribute__((                                     \
      unavailable("#include <zarvo/orvel/io.hpp> to " \
                  "print time values and error codes")))
#else
#define ZARVO_DETAIL_PRINT_HINT = delete
#endif

template <class CharT, class Traits>
void operator<<(std::basic_ostream<CharT, Traits>&,
                include_zarvo_orvel_io_hpp_to_print_this)
    ZARVO_DETAIL_PRINT_HINT;

}  // namespace detail

// One function, named in the namespace of each value, where
// argument-dependent lookup finds it: a program that names both namespaces
// (using namespace zarvo::orvel, then prints an error_code) meets it once
// and not as two equal candidates.
namespace orvel {
using zarvo::detail::operator<<;
}  // namespace orvel

namespace system {
using zarvo::detail::operator<<;
}  // namespace system
}  // namespace zarvo

#undef ZARVO_DETAIL_PRINT_HINT

#endif  // ZARVO_DETAIL_PRINT_HINT_HPP
