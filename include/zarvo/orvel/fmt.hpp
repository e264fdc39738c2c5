// zarvo/orvel/fmt.hpp: fmt formatters for time values and error codes.
//
//   using namespace zarvo::orvel;
//   fmt::format("{}", milliseconds(1500));             // "1500ms"
//   fmt::format("{:>8.2}", duration<double>(1.5));     // "   1.50s"
//   fmt::format("{:*^12}", seconds(3));                // "*****3s*****"
//   fmt::format("{}", steady_clock::now());   // "81234567890ns since epoch"
//   fmt::format("{}", p1 - p0);               // "{20000000;10000000;0}ns"
//   fmt::format("{}", ec);                    // "system:22"
//
//   char line[32];
//   auto r = fmt::format_to_n(line, sizeof line, "{:>10}", d);  // no memory
//
// The text is the one operator<< of <zarvo/orvel/io.hpp> writes: a
// duration's count and unit (ns, us, ms, s, min, h, d, else [N]s or
// [N/D]s), a time point's duration and " since epoch", a process_times as
// {real;user;system}, an error code or condition as category:value.
//
// The format options are [[fill]align][width][.precision], spelled as for
// fmt's own chrono durations: fill is any one character, align is <, > or ^
// (left by default, as for text), width and precision are numbers or {} /
// {n} naming an integer argument. Precision is the number of decimals of a
// floating count and is refused for anything else. Formatting allocates
// nothing of its own: with a width the value is formatted twice, once to
// count its characters and once to write it, rather than into a buffer.
//
// Kept out of <zarvo/orvel.hpp>, so that only users of fmt need fmt.
#ifndef ZARVO_ORVEL_FMT_HPP
#define ZARVO_ORVEL_FMT_HPP

#include <zarvo/orvel/detail/unit.hpp>
#include <zarvo/orvel/duration.hpp>
#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/time_point.hpp>
#include <zarvo/system/error_code.hpp>

#include <fmt/format.h>

#include <climits>
#include <cstddef>
#include <iterator>
#include <type_traits>

namespace zarvo {
namespace orvel {
namespace detail {

// Whether a count (or each member of a process_times) is floating, so that
// a precision applies to it.
template <class Rep>
struct count_is_floating : std::is_floating_point<Rep> {};

template <class Rep>
struct count_is_floating<process_times<Rep>> : std::is_floating_point<Rep> {};

// A width or precision: a number in the options, or an argument to look up.
struct option_number {
  int value = -1;
  int arg_id = -1;  // >= 0: the value is this argument's
};

struct format_options {
  enum class alignment { left, right, center };
  char fill[4] = {' ', 0, 0, 0};
  int fill_size = 1;
  alignment align = alignment::left;
  option_number width;
  option_number precision;
};

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the UTF-8 sequence that starts with lead.
constexpr int code_point_size(char lead) {
  unsigned const b = static_cast<unsigned char>(lead);
  return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
}

template <class ParseContext>
constexpr char const* parse_option_number(char const* it, char const* end,
                                          ParseContext& ctx,
                                          option_number& number) {
  if (it != end && is_digit(*it)) {
    long long v = 0;
    while (it != end && is_digit(*it)) {
      v = v * 10 + (*it - '0');
      if (v > INT_MAX) throw fmt::format_error("number is too big");
      ++it;
    }
    number.value = static_cast<int>(v);
    return it;
  }
  if (it != end && *it == '{') {
    ++it;
    if (it != end && *it == '}') {
      number.arg_id = ctx.next_arg_id();
      return it + 1;
    }
    int id = 0;
    if (it == end || !is_digit(*it)) throw fmt::format_error("invalid format");
    while (it != end && is_digit(*it)) {
      id = id * 10 + (*it - '0');
      // No call has this many arguments; stopping here keeps id an int.
      if (id > 1000000) throw fmt::format_error("number is too big");
      ++it;
    }
    if (it == end || *it != '}') throw fmt::format_error("invalid format");
    ctx.check_arg_id(id);
    number.arg_id = id;
    return it + 1;
  }
  return it;
}

// Reads [[fill]align][width][.precision] up to the closing brace.
template <class ParseContext>
constexpr char const* parse_options(ParseContext& ctx, format_options& options,
                                    bool precision_allowed) {
  char const* it = ctx.begin();
  char const* const end = ctx.end();
  auto align_of = [](char c, format_options::alignment& a) {
    switch (c) {
      case '<':
        a = format_options::alignment::left;
        return true;
      case '>':
        a = format_options::alignment::right;
        return true;
      case '^':
        a = format_options::alignment::center;
        return true;
      default:
        return false;
    }
  };
  if (it != end && *it != '}') {
    int const size = code_point_size(*it);
    if (end - it > size && align_of(it[size], options.align)) {
      if (*it == '{') throw fmt::format_error("invalid fill character '{'");
      for (int i = 0; i < size; ++i) options.fill[i] = it[i];
      options.fill_size = size;
      it += size + 1;
    } else if (align_of(*it, options.align)) {
      ++it;
    }
  }
  it = parse_option_number(it, end, ctx, options.width);
  if (it != end && *it == '.') {
    if (!precision_allowed) {
      throw fmt::format_error("precision not allowed for this argument type");
    }
    char const* const digits = it + 1;
    it = parse_option_number(digits, end, ctx, options.precision);
    if (it == digits) throw fmt::format_error("missing precision specifier");
  }
  if (it != end && *it != '}')
    throw fmt::format_error("invalid format options");
  return it;
}

// A width or precision argument's value: a non-negative integer.
struct option_argument_value {
  template <class T>
  int operator()(T v) const {
    if constexpr (std::is_integral<T>::value && !std::is_same<T, bool>::value &&
                  !std::is_same<T, char>::value) {
      if constexpr (std::is_signed<T>::value) {
        if (v < 0) throw fmt::format_error("negative width or precision");
      }
      if (static_cast<unsigned long long>(v) >
          static_cast<unsigned long long>(INT_MAX)) {
        throw fmt::format_error("number is too big");
      }
      return static_cast<int>(v);
    } else {
      (void)v;
      throw fmt::format_error("width or precision is not an integer");
    }
  }
};

template <class FormatContext>
int resolve(option_number const& number, FormatContext& ctx) {
  if (number.arg_id < 0) return number.value;
#if FMT_VERSION >= 110000
  return ctx.arg(number.arg_id).visit(option_argument_value());
#else
  return fmt::visit_format_arg(option_argument_value(), ctx.arg(number.arg_id));
#endif
}

// An output iterator that only counts the code points written through it.
class code_point_counter {
 public:
  using iterator_category = std::output_iterator_tag;
  using value_type = void;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = void;

  code_point_counter& operator*() { return *this; }
  code_point_counter& operator++() { return *this; }
  // Returns itself, not a copy, so that *out++ = c counts in out.
  code_point_counter& operator++(int) { return *this; }
  code_point_counter& operator=(char c) {
    // UTF-8 continuation bytes belong to the code point before them.
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++count_;
    return *this;
  }

  std::size_t count() const { return count_; }

 private:
  std::size_t count_ = 0;
};

template <class Out>
Out put_text(Out out, char const* text) {
  while (*text != '\0') *out++ = *text++;
  return out;
}

template <class Out, class Rep>
Out put_count(Out out, Rep const& count, int precision) {
  if constexpr (std::is_floating_point<Rep>::value) {
    if (precision >= 0) return fmt::format_to(out, "{:.{}f}", count, precision);
  }
  (void)precision;
  return fmt::format_to(out, "{}", count);
}

template <class Out, class Rep>
Out put_count(Out out, process_times<Rep> const& t, int precision) {
  *out++ = '{';
  out = put_count(out, t.real, precision);
  *out++ = ';';
  out = put_count(out, t.user, precision);
  *out++ = ';';
  out = put_count(out, t.system, precision);
  *out++ = '}';
  return out;
}

template <class Out, class Rep, class Period>
Out put_duration(Out out, duration<Rep, Period> const& d, int precision) {
  using period = typename Period::type;
  out = put_count(out, d.count(), precision);
  if (char const* symbol = unit_symbol<period>()) return put_text(out, symbol);
  if (period::den == 1) return fmt::format_to(out, "[{}]s", period::num);
  return fmt::format_to(out, "[{}/{}]s", period::num, period::den);
}

template <class Out>
Out put_fill(Out out, format_options const& options, std::size_t n) {
  for (; n != 0; --n) {
    for (int i = 0; i < options.fill_size; ++i) *out++ = options.fill[i];
  }
  return out;
}

// Writes what write(out, precision) writes, padded to the options' width.
template <class FormatContext, class Write>
auto write_padded(FormatContext& ctx, format_options const& options,
                  Write write) {
  int const width = resolve(options.width, ctx);
  int const precision = resolve(options.precision, ctx);
  auto out = ctx.out();
  if (width <= 0) return write(out, precision);
  std::size_t const size = write(code_point_counter(), precision).count();
  std::size_t const wanted = static_cast<std::size_t>(width);
  std::size_t const padding = wanted > size ? wanted - size : 0;
  std::size_t const before =
      options.align == format_options::alignment::right    ? padding
      : options.align == format_options::alignment::center ? padding / 2
                                                           : 0;
  out = put_fill(out, options, before);
  out = write(out, precision);
  return put_fill(out, options, padding - before);
}

// The part every formatter shares: the options, and whether it may carry a
// precision.
template <bool PrecisionAllowed>
struct options_formatter {
  format_options options;

  template <class ParseContext>
  constexpr auto parse(ParseContext& ctx) -> decltype(ctx.begin()) {
    return parse_options(ctx, options, PrecisionAllowed);
  }
};

}  // namespace detail
}  // namespace orvel
}  // namespace zarvo

namespace fmt {

template <class Rep, class Period>
struct formatter<zarvo::orvel::duration<Rep, Period>, char>
    : zarvo::orvel::detail::options_formatter<
          zarvo::orvel::detail::count_is_floating<Rep>::value> {
  template <class FormatContext>
  auto format(zarvo::orvel::duration<Rep, Period> const& d,
              FormatContext& ctx) const {
    return zarvo::orvel::detail::write_padded(
        ctx, this->options, [&d](auto out, int precision) {
          return zarvo::orvel::detail::put_duration(out, d, precision);
        });
  }
};

template <class Clock, class Duration>
struct formatter<zarvo::orvel::time_point<Clock, Duration>, char>
    : zarvo::orvel::detail::options_formatter<
          zarvo::orvel::detail::count_is_floating<
              typename Duration::rep>::value> {
  template <class FormatContext>
  auto format(zarvo::orvel::time_point<Clock, Duration> const& t,
              FormatContext& ctx) const {
    return zarvo::orvel::detail::write_padded(
        ctx, this->options, [&t](auto out, int precision) {
          out = zarvo::orvel::detail::put_duration(out, t.time_since_epoch(),
                                                   precision);
          return zarvo::orvel::detail::put_text(out, " since epoch");
        });
  }
};

template <class Rep>
struct formatter<zarvo::orvel::process_times<Rep>, char>
    : zarvo::orvel::detail::options_formatter<
          std::is_floating_point<Rep>::value> {
  template <class FormatContext>
  auto format(zarvo::orvel::process_times<Rep> const& t,
              FormatContext& ctx) const {
    return zarvo::orvel::detail::write_padded(
        ctx, this->options, [&t](auto out, int precision) {
          return zarvo::orvel::detail::put_count(out, t, precision);
        });
  }
};

template <>
struct formatter<zarvo::system::error_code, char>
    : zarvo::orvel::detail::options_formatter<false> {
  template <class FormatContext>
  auto format(zarvo::system::error_code const& ec, FormatContext& ctx) const {
    return zarvo::orvel::detail::write_padded(
        ctx, this->options, [&ec](auto out, int) {
          return fmt::format_to(out, "{}:{}", ec.category().name(), ec.value());
        });
  }
};

template <>
struct formatter<zarvo::system::error_condition, char>
    : zarvo::orvel::detail::options_formatter<false> {
  template <class FormatContext>
  auto format(zarvo::system::error_condition const& ec,
              FormatContext& ctx) const {
    return zarvo::orvel::detail::write_padded(
        ctx, this->options, [&ec](auto out, int) {
          return fmt::format_to(out, "{}:{}", ec.category().name(), ec.value());
        });
  }
};

}  // namespace fmt

#endif  // ZARVO_ORVEL_FMT_HPP
