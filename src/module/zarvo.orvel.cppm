// zarvo.orvel: the library as a C++20 module.
//
//   #include <iostream>        // standard headers first (GCC 14 needs it)
//   import zarvo.orvel;
//   using namespace zarvo::orvel::literals;
//   auto t = zarvo::orvel::steady_clock::now() + 250ms;
//
// Everything of <zarvo/orvel.hpp>, <zarvo/orvel/io.hpp>,
// <zarvo/orvel/chrono.hpp>, <zarvo/throw_exception.hpp>, and the formatters
// of <zarvo/orvel/format.hpp> (where the standard library has std::format)
// and <zarvo/orvel/fmt.hpp> (where the build defines
// ZARVO_ORVEL_MODULE_WITH_FMT, which the CMake target does where it finds
// fmt). The headers are the one copy of every declaration: they are read in
// the global module fragment below, and the module only exports their names.
// A name a header makes public and this list leaves out is caught by
// test/module, which compares the two. Specialisations (the formatters,
// std::hash and std::common_type of our types) need no name here: they are
// reachable wherever their primary template is used. Macros never leave a
// module: code that asks ZARVO_ORVEL_STD_FORMAT or
// ZARVO_ORVEL_THREE_WAY_COMPARISON includes the header that defines it.
//
// The unit is compiled in the consumer's build, with its compiler and
// flags; the shared library is the same one the headers use.
module;

#include <zarvo/orvel.hpp>
#include <zarvo/orvel/chrono.hpp>
#include <zarvo/orvel/format.hpp>
#include <zarvo/orvel/io.hpp>
#include <zarvo/throw_exception.hpp>
#if defined(ZARVO_ORVEL_MODULE_WITH_FMT)
#include <zarvo/orvel/fmt.hpp>
#endif

export module zarvo.orvel;

export namespace zarvo {

// zarvo/ratio.hpp
using zarvo::atto;
using zarvo::centi;
using zarvo::deca;
using zarvo::deci;
using zarvo::exa;
using zarvo::femto;
using zarvo::giga;
using zarvo::hecto;
using zarvo::kilo;
using zarvo::mega;
using zarvo::micro;
using zarvo::milli;
using zarvo::nano;
using zarvo::peta;
using zarvo::pico;
using zarvo::ratio;
using zarvo::ratio_add;
using zarvo::ratio_add_impl;
using zarvo::ratio_divide;
using zarvo::ratio_divide_impl;
using zarvo::ratio_equal;
using zarvo::ratio_equal_v;
using zarvo::ratio_greater;
using zarvo::ratio_greater_equal;
using zarvo::ratio_greater_equal_v;
using zarvo::ratio_greater_v;
using zarvo::ratio_less;
using zarvo::ratio_less_equal;
using zarvo::ratio_less_equal_v;
using zarvo::ratio_less_v;
using zarvo::ratio_multiply;
using zarvo::ratio_multiply_impl;
using zarvo::ratio_not_equal;
using zarvo::ratio_not_equal_v;
using zarvo::ratio_subtract;
using zarvo::ratio_subtract_impl;
using zarvo::tera;

// zarvo/type_traits.hpp
using zarvo::common_type;
using zarvo::enable_if;

// zarvo/system/error_code.hpp
using zarvo::throws;

// zarvo/exception/exception.hpp, zarvo/throw_exception.hpp
using zarvo::enable_error_info;
using zarvo::exception;
using zarvo::throw_exception;
using zarvo::throw_exception_assert_compatibility;
using zarvo::wrapexcept;

namespace exception_detail {
using zarvo::exception_detail::clone_base;
using zarvo::exception_detail::clone_impl;
using zarvo::exception_detail::copy_zarvo_exception;
using zarvo::exception_detail::enable_both;
using zarvo::exception_detail::enable_error_info_return_type;
using zarvo::exception_detail::error_info_container;
using zarvo::exception_detail::error_info_injector;
using zarvo::exception_detail::refcount_ptr;
using zarvo::exception_detail::remove_error_info_injector;
}  // namespace exception_detail

namespace system {
// zarvo/system/error_code.hpp
using zarvo::system::errc;
using zarvo::system::error_category;
using zarvo::system::error_code;
using zarvo::system::error_condition;
using zarvo::system::generic_category;
using zarvo::system::is_error_code_enum;
using zarvo::system::is_error_code_enum_v;
using zarvo::system::is_error_condition_enum;
using zarvo::system::is_error_condition_enum_v;
using zarvo::system::make_error_code;
using zarvo::system::make_error_condition;
using zarvo::system::system_category;
// zarvo/system/system_error.hpp
using zarvo::system::system_error;
// zarvo/orvel/io.hpp
using zarvo::system::operator<<;
}  // namespace system

namespace orvel {
// zarvo/orvel/duration.hpp
using zarvo::orvel::abs;
using zarvo::orvel::ceil;
using zarvo::orvel::duration;
using zarvo::orvel::duration_cast;
using zarvo::orvel::duration_values;
using zarvo::orvel::floor;
using zarvo::orvel::hours;
using zarvo::orvel::microseconds;
using zarvo::orvel::milliseconds;
using zarvo::orvel::minutes;
using zarvo::orvel::nanoseconds;
using zarvo::orvel::round;
using zarvo::orvel::seconds;
using zarvo::orvel::treat_as_floating_point;
using zarvo::orvel::treat_as_floating_point_v;
// The arithmetic and comparisons of durations, time points and
// process_times, and <=> where the compilation has it.
using zarvo::orvel::operator+;
using zarvo::orvel::operator-;
using zarvo::orvel::operator*;
using zarvo::orvel::operator/;
using zarvo::orvel::operator%;
using zarvo::orvel::operator==;
using zarvo::orvel::operator!=;
using zarvo::orvel::operator<;
using zarvo::orvel::operator>;
using zarvo::orvel::operator<=;
using zarvo::orvel::operator>=;
#if defined(ZARVO_ORVEL_THREE_WAY_COMPARISON)
using zarvo::orvel::operator<=>;
#endif
// The literals, in the standard's inline namespaces, so that both
// `using namespace zarvo::orvel::literals;` and a plain
// `using namespace zarvo::orvel;` bring them.
inline namespace literals {
inline namespace chrono_literals {
using zarvo::orvel::literals::chrono_literals::operator""h;
using zarvo::orvel::literals::chrono_literals::operator""min;
using zarvo::orvel::literals::chrono_literals::operator""s;
using zarvo::orvel::literals::chrono_literals::operator""ms;
using zarvo::orvel::literals::chrono_literals::operator""us;
using zarvo::orvel::literals::chrono_literals::operator""ns;
}  // namespace chrono_literals
}  // namespace literals

// zarvo/orvel/time_point.hpp
using zarvo::orvel::time_point;
using zarvo::orvel::time_point_cast;
#if defined(__cpp_concepts) && __cpp_concepts >= 201907L
using zarvo::orvel::is_clock;
using zarvo::orvel::is_clock_v;
#endif

// zarvo/orvel/system_clocks.hpp, thread_clock.hpp, process_cpu_clocks.hpp
using zarvo::orvel::high_resolution_clock;
using zarvo::orvel::process_cpu_clock;
using zarvo::orvel::process_real_cpu_clock;
using zarvo::orvel::process_system_cpu_clock;
using zarvo::orvel::process_times;
using zarvo::orvel::process_user_cpu_clock;
using zarvo::orvel::steady_clock;
using zarvo::orvel::system_clock;
using zarvo::orvel::thread_clock;

// zarvo/orvel/stopwatch.hpp
using zarvo::orvel::basic_stopwatch;
using zarvo::orvel::cpu_stopwatch;
using zarvo::orvel::cpu_times;
using zarvo::orvel::is_throws;
using zarvo::orvel::thread_stopwatch;
using zarvo::orvel::thread_times;

// zarvo/orvel/chrono.hpp
using zarvo::orvel::chrono_clock;
using zarvo::orvel::from_chrono;
using zarvo::orvel::to_chrono;

// zarvo/orvel/io.hpp
using zarvo::orvel::operator<<;
}  // namespace orvel

}  // namespace zarvo
