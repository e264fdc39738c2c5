// zarvo/type_traits.hpp: the two traits the time values are built with.
//
//   template <class T> typename zarvo::enable_if<is_small<T>::value, T>::type
//   f(T); using r = zarvo::common_type<int, long long>::type;  // long long
//
// `common_type` is a customisation point: the duration header specialises it
// for two durations, and a representation of one's own may specialise it too.
#ifndef ZARVO_TYPE_TRAITS_HPP
#define ZARVO_TYPE_TRAITS_HPP

#include <type_traits>
#include <utility>

namespace zarvo {

// `type` is T when B holds; otherwise there is no `type`, which removes the
// overload that asked for it.
template <bool B, class T = void>
struct enable_if {};

template <class T>
struct enable_if<true, T> {
  using type = T;
};

namespace detail {

// No `type` where the two have no common type, so that an overload asking
// for one drops out quietly instead of failing to compile.
template <class T, class U, class = void>
struct common_type_of_two {};

template <class T, class U>
struct common_type_of_two<
    T, U, std::void_t<decltype(true ? std::declval<T>() : std::declval<U>())>> {
  using type =
      std::decay_t<decltype(true ? std::declval<T>() : std::declval<U>())>;
};

template <class Void, class... T>
struct common_type_of_many {};

}  // namespace detail

// The type all arguments convert to, as the conditional operator finds it;
// no `type` where there is none.
template <class... T>
struct common_type : detail::common_type_of_many<void, T...> {};

template <class T>
struct common_type<T> {
  using type = std::decay_t<T>;
};

template <class T, class U>
struct common_type<T, U> : detail::common_type_of_two<T, U> {};

namespace detail {

template <class T, class U, class... Rest>
struct common_type_of_many<std::void_t<typename common_type<T, U>::type>, T, U,
                           Rest...>
    : common_type<typename common_type<T, U>::type, Rest...> {};

}  // namespace detail

}  // namespace zarvo

#endif  // ZARVO_TYPE_TRAITS_HPP
