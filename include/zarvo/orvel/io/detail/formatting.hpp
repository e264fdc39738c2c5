// zarvo/orvel/io/detail/formatting.hpp: the one writer of the text of time
// values and error codes, for operator<< and for every formatting library,
// and what the formatters share besides: reading the format options and
// padding the text to a width.
//
// Whoever writes the text plugs in through an engine, a class of static
// members that does what only it can:
//
//   struct engine {
//     // A number (an integer count, a period's num or den) as "{}" writes it.
//     template <class Out, class T> static Out write(Out out, T const& v);
//     // A floating count in the given form: "{:.{}f}" or "{:.{}g}".
//     template <class Out, class T>
//     static Out write_float(Out out, T v, float_form form);
//
//     // Only for value_formatter, the formatters of a formatting library:
//     using error = ...;  // its format_error, constructible from char const*
//     // The value of argument `id`, a width or a precision: visit it with
//     // option_argument_value<error>.
//     template <class Context> static int argument(Context& ctx, int id);
//   };
//
// <zarvo/orvel/fmt.hpp> and <zarvo/orvel/format.hpp> hold the engines and
// formatters of fmt and std::format, <zarvo/orvel/io.hpp> the stream's;
// nothing here includes a formatting library or a stream.
#ifndef ZARVO_ORVEL_IO_DETAIL_FORMATTING_HPP
#define ZARVO_ORVEL_IO_DETAIL_FORMATTING_HPP

#include <zarvo/orvel/duration.hpp>
#include <zarvo/orvel/process_cpu_clocks.hpp>
#include <zarvo/orvel/stopwatch.hpp>
#include <zarvo/orvel/time_point.hpp>
#include <zarvo/system/error_code.hpp>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

namespace zarvo {
namespace orvel {
namespace detail {

// The symbol of a period with a name of its own, or null; any other period
// is written [N]s or [N/D]s, in seconds. "us" is ASCII, so that the text is
// the same in every encoding.
template <class Period>
constexpr char const* unit_symbol() {
  return Period::num == 1 && Period::den == 1000000000 ? "ns"
         : Period::num == 1 && Period::den == 1000000  ? "us"
         : Period::num == 1 && Period::den == 1000     ? "ms"
         : Period::num == 1 && Period::den == 1        ? "s"
         : Period::num == 60 && Period::den == 1       ? "min"
         : Period::num == 3600 && Period::den == 1     ? "h"
         : Period::num == 86400 && Period::den == 1    ? "d"
                                                       : nullptr;
}

// Whether a count (or each member of a process_times) is floating, so that
// a precision applies to it.
template <class Rep>
struct count_is_floating : std::is_floating_point<Rep> {};

template <class Rep>
struct count_is_floating<process_times<Rep>> : std::is_floating_point<Rep> {};

// How a floating count is written. With a precision, fixed with that many
// decimals. Without one, general with six significant digits, as printf's
// %g, an ostream's default flags and fmt's own chrono durations write it:
// 0.333333, 1.23457e+06, 0.3. The shortest text that reads back exactly
// would print 0.30000000000000004 for 0.1 + 0.2, a digit string no clock
// can justify.
struct float_form {
  bool fixed;
  int digits;  // decimals when fixed, significant digits when general
};

constexpr float_form float_form_for(int precision) {
  return precision >= 0 ? float_form{true, precision} : float_form{false, 6};
}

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

template <class Error, class ParseContext, class It>
constexpr It parse_option_number(It it, It end, ParseContext& ctx,
                                 option_number& number) {
  if (it != end && is_digit(*it)) {
    long long v = 0;
    while (it != end && is_digit(*it)) {
      v = v * 10 + (*it - '0');
      if (v > INT_MAX) throw Error("number is too big");
      ++it;
    }
    number.value = static_cast<int>(v);
    return it;
  }
  if (it != end && *it == '{') {
    ++it;
    if (it != end && *it == '}') {
      number.arg_id = static_cast<int>(ctx.next_arg_id());
      return ++it;
    }
    int id = 0;
    if (it == end || !is_digit(*it)) throw Error("invalid format");
    while (it != end && is_digit(*it)) {
      id = id * 10 + (*it - '0');
      // No call has this many arguments; stopping here keeps id an int.
      if (id > 1000000) throw Error("number is too big");
      ++it;
    }
    if (it == end || *it != '}') throw Error("invalid format");
    // fmt counts arguments in int, the standard in size_t.
    ctx.check_arg_id(static_cast<decltype(ctx.next_arg_id())>(id));
    number.arg_id = id;
    return ++it;
  }
  return it;
}

// Reads [[fill]align][width][.precision] up to the closing brace, as for
// the chrono durations of fmt and of the standard: fill is any one
// character, align is <, > or ^, width and precision are numbers or {} /
// {n} naming an integer argument. Error is the exception to throw.
template <class Error, class ParseContext>
constexpr auto parse_options(ParseContext& ctx, format_options& options,
                             bool precision_allowed) -> decltype(ctx.begin()) {
  auto it = ctx.begin();
  auto const end = ctx.end();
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
      if (*it == '{') throw Error("invalid fill character '{'");
      for (int i = 0; i < size; ++i) options.fill[i] = it[i];
      options.fill_size = size;
      it += size + 1;
    } else if (align_of(*it, options.align)) {
      ++it;
    }
  }
  it = parse_option_number<Error>(it, end, ctx, options.width);
  if (it != end && *it == '.') {
    if (!precision_allowed) {
      throw Error("precision not allowed for this argument type");
    }
    auto const digits = it + 1;
    it = parse_option_number<Error>(digits, end, ctx, options.precision);
    if (it == digits) throw Error("missing precision specifier");
  }
  if (it != end && *it != '}') throw Error("invalid format options");
  return it;
}

// A visitor of a width or precision argument: its value, a non-negative
// integer that fits an int, or Error.
template <class Error>
struct option_argument_value {
  template <class T>
  int operator()(T v) const {
    if constexpr (std::is_integral<T>::value && !std::is_same<T, bool>::value &&
                  !std::is_same<T, char>::value &&
                  !std::is_same<T, wchar_t>::value) {
      if constexpr (std::is_signed<T>::value) {
        if (v < 0) throw Error("negative width or precision");
      }
      if (static_cast<unsigned long long>(v) >
          static_cast<unsigned long long>(INT_MAX)) {
        throw Error("number is too big");
      }
      return static_cast<int>(v);
    } else {
      (void)v;
      throw Error("width or precision is not an integer");
    }
  }
};

template <class Engine, class Context>
int resolve(option_number const& number, Context& ctx) {
  if (number.arg_id < 0) return number.value;
  return Engine::argument(ctx, number.arg_id);
}

// Whether a code point takes two columns of a terminal: the East Asian wide
// and fullwidth blocks and the pictographs. These are the ranges fmt counts
// as wide, so that a padded value lines up with fmt's own padded text.
constexpr bool is_wide(std::uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) ||  // Hangul Jamo leading consonants
         cp == 0x2329 || cp == 0x232A ||    // angle brackets
         (cp >= 0x2E80 && cp <= 0xA4CF && cp != 0x303F) ||  // CJK .. Yi
         (cp >= 0xAC00 && cp <= 0xD7A3) ||                  // Hangul syllables
         (cp >= 0xF900 && cp <= 0xFAFF) ||    // CJK compatibility ideographs
         (cp >= 0xFE10 && cp <= 0xFE19) ||    // vertical forms
         (cp >= 0xFE30 && cp <= 0xFE6F) ||    // CJK compatibility forms
         (cp >= 0xFF00 && cp <= 0xFF60) ||    // fullwidth forms
         (cp >= 0xFFE0 && cp <= 0xFFE6) ||    // fullwidth signs
         (cp >= 0x20000 && cp <= 0x2FFFD) ||  // CJK extension planes
         (cp >= 0x30000 && cp <= 0x3FFFD) ||
         (cp >= 0x1F300 && cp <= 0x1F64F) ||  // pictographs, emoticons
         (cp >= 0x1F900 && cp <= 0x1F9FF);    // supplemental pictographs
}

// An output iterator of chars that hands each one to Sink::put(char), for
// a Sink derived from it. *it is a proxy, assignable as a constant too,
// which the standard's output_iterator asks of one, so that std::format_to
// takes these iterators as fmt::format_to does. ++ returns the iterator
// itself, not a copy, so that *out++ = c reaches out.
template <class Sink>
class put_iterator {
 public:
  using iterator_category = std::output_iterator_tag;
  using value_type = void;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = void;

  class writer {
   public:
    explicit writer(Sink& sink) : sink_(&sink) {}
    // Const, and returning const: the standard's output_iterator assigns
    // through a const proxy.
    // NOLINTNEXTLINE(misc-unconventional-assign-operator)
    writer const& operator=(char c) const {
      sink_->put(c);
      return *this;
    }

   private:
    Sink* sink_;
  };

  writer operator*() { return writer(static_cast<Sink&>(*this)); }
  Sink& operator++() { return static_cast<Sink&>(*this); }
  Sink& operator++(int) { return static_cast<Sink&>(*this); }
};

// An output iterator that only counts the display columns of the UTF-8 text
// written through it: a wide code point two, any other one. A byte that
// does not belong to a well-formed sequence (a stray continuation byte, an
// overlong form, a surrogate, a cut sequence) counts one column by itself,
// and decoding starts again at the byte after it.
class column_counter : public put_iterator<column_counter> {
 public:
  // The columns of everything written, a sequence still open counting one
  // column a byte.
  std::size_t count() const { return columns_ + pending_size_; }

 private:
  friend class put_iterator<column_counter>::writer;

  void put(char c) { put_byte(static_cast<unsigned char>(c)); }

  void put_byte(unsigned char b) {
    if (pending_size_ != 0) {
      if ((b & 0xC0u) == 0x80u) {
        pending_[pending_size_++] = b;
        if (pending_size_ == expected_) finish();
        return;
      }
      reject_pending();
    }
    start(b);
  }

  void start(unsigned char b) {
    std::size_t const size = b < 0x80u                 ? 1
                             : b >= 0xC0u && b < 0xE0u ? 2
                             : b >= 0xE0u && b < 0xF0u ? 3
                             : b >= 0xF0u && b < 0xF8u ? 4
                                                       : 0;
    if (size == 1 || size == 0) {
      ++columns_;  // ASCII, or a byte no sequence starts with
      return;
    }
    pending_[0] = b;
    pending_size_ = 1;
    expected_ = size;
  }

  void finish() {
    std::uint32_t cp = pending_[0] & (0x7Fu >> expected_);
    for (std::size_t i = 1; i < expected_; ++i)
      cp = (cp << 6) | (pending_[i] & 0x3Fu);
    std::uint32_t const least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[expected_] || (cp >= 0xD800 && cp <= 0xDFFF) ||
        cp > 0x10FFFF) {
      reject_pending();
      return;
    }
    columns_ += is_wide(cp) ? 2u : 1u;
    pending_size_ = 0;
  }

  // The lead byte of a broken sequence counts one column; the bytes after
  // it are continuation bytes, which start no sequence, one column each.
  void reject_pending() {
    columns_ += pending_size_;
    pending_size_ = 0;
  }

  std::size_t columns_ = 0;
  unsigned char pending_[4] = {0, 0, 0, 0};
  std::size_t pending_size_ = 0;
  std::size_t expected_ = 0;
};

template <class Out>
Out put_text(Out out, char const* text) {
  while (*text != '\0') *out++ = *text++;
  return out;
}

template <class Engine, class Out, class Rep>
Out put_count(Out out, Rep const& count, int precision) {
  if constexpr (std::is_floating_point<Rep>::value) {
    return Engine::write_float(out, count, float_form_for(precision));
  } else {
    (void)precision;
    return Engine::write(out, count);
  }
}

template <class Engine, class Out, class Rep>
Out put_count(Out out, process_times<Rep> const& t, int precision) {
  *out++ = '{';
  out = put_count<Engine>(out, t.real, precision);
  *out++ = ';';
  out = put_count<Engine>(out, t.user, precision);
  *out++ = ';';
  out = put_count<Engine>(out, t.system, precision);
  *out++ = '}';
  return out;
}

template <class Engine, class Out, class Rep, class Period>
Out put_duration(Out out, duration<Rep, Period> const& d, int precision) {
  using period = typename Period::type;
  out = put_count<Engine>(out, d.count(), precision);
  if (char const* symbol = unit_symbol<period>()) return put_text(out, symbol);
  *out++ = '[';
  out = Engine::write(out, period::num);
  if (period::den != 1) {
    *out++ = '/';
    out = Engine::write(out, period::den);
  }
  *out++ = ']';
  *out++ = 's';
  return out;
}

// A thread_times as {real;cpu}, each a duration, as a cpu_times is written.
template <class Engine, class Out>
Out put_thread_times(Out out, thread_times const& t) {
  *out++ = '{';
  out = put_duration<Engine>(out, t.real, -1);
  *out++ = ';';
  out = put_duration<Engine>(out, t.cpu, -1);
  *out++ = '}';
  return out;
}

template <class Engine, class Out, class Clock, class Duration>
Out put_time_point(Out out, time_point<Clock, Duration> const& t,
                   int precision) {
  out = put_duration<Engine>(out, t.time_since_epoch(), precision);
  return put_text(out, " since epoch");
}

// An error code or condition: its category's name, ':' and its value.
template <class Engine, class Out, class Code>
Out put_code(Out out, Code const& code) {
  out = put_text(out, code.category().name());
  *out++ = ':';
  return Engine::write(out, code.value());
}

template <class Out>
Out put_fill(Out out, format_options const& options, std::size_t n) {
  for (; n != 0; --n) {
    for (int i = 0; i < options.fill_size; ++i) *out++ = options.fill[i];
  }
  return out;
}

// Writes what write(out, precision) writes, padded to the options' width
// in display columns. With a width the value is written twice, once to
// count its columns and once for real, so nothing is buffered or
// allocated.
template <class Engine, class Context, class Write>
auto write_padded(Context& ctx, format_options const& options, Write write) {
  int const width = resolve<Engine>(options.width, ctx);
  int const precision = resolve<Engine>(options.precision, ctx);
  auto out = ctx.out();
  if (width <= 0) return write(out, precision);
  std::size_t const size = write(column_counter(), precision).count();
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

// The text of each value a formatter or operator<< takes; precision is -1
// where the options have none.
template <class Engine, class Out, class Rep, class Period>
Out put_value(Out out, duration<Rep, Period> const& d, int precision) {
  return put_duration<Engine>(out, d, precision);
}

template <class Engine, class Out, class Clock, class Duration>
Out put_value(Out out, time_point<Clock, Duration> const& t, int precision) {
  return put_time_point<Engine>(out, t, precision);
}

template <class Engine, class Out, class Rep>
Out put_value(Out out, process_times<Rep> const& t, int precision) {
  return put_count<Engine>(out, t, precision);
}

template <class Engine, class Out>
Out put_value(Out out, thread_times const& t, int) {
  return put_thread_times<Engine>(out, t);
}

template <class Engine, class Out>
Out put_value(Out out, system::error_code const& ec, int) {
  return put_code<Engine>(out, ec);
}

template <class Engine, class Out>
Out put_value(Out out, system::error_condition const& ec, int) {
  return put_code<Engine>(out, ec);
}

// Whether a value's options may carry a precision: only where it has a
// floating count.
template <class T>
struct takes_precision : std::false_type {};

template <class Rep, class Period>
struct takes_precision<duration<Rep, Period>> : count_is_floating<Rep> {};

template <class Clock, class Duration>
struct takes_precision<time_point<Clock, Duration>>
    : count_is_floating<typename Duration::rep> {};

template <class Rep>
struct takes_precision<process_times<Rep>>
    : count_is_floating<process_times<Rep>> {};

// A whole formatter of T for a library whose formatters have parse(ctx) and
// format(value, ctx) const, as fmt's and the standard's have: each library
// derives its formatter of T from this one with its engine.
template <class Engine, class T>
struct value_formatter {
  format_options options;

  template <class ParseContext>
  constexpr auto parse(ParseContext& ctx) -> decltype(ctx.begin()) {
    return parse_options<typename Engine::error>(ctx, options,
                                                 takes_precision<T>::value);
  }

  template <class FormatContext>
  auto format(T const& value, FormatContext& ctx) const {
    return write_padded<Engine>(
        ctx, options, [&value](auto out, int precision) {
          return put_value<Engine>(out, value, precision);
        });
  }
};

}  // namespace detail
}  // namespace orvel
}  // namespace zarvo

#endif  // ZARVO_ORVEL_IO_DETAIL_FORMATTING_HPP
