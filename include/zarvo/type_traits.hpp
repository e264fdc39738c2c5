// zarvo/type_traits.hpp: the two traits the time values are built with.
//
//   template <class T>
//   typename zarvo::enable_if<is_small<T>::value, T>::type f(T);
//
//   using r = zarvo::common_type<int, long long>::type;  // long long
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

// One type is its own common type, asked as a pair of its decayed type, so
// that a specialisation for the pair is honoured.
template <class T>
struct common_type<T> : common_type<std::decay_t<T>, std::decay_t<T>> {};

// Cv-qualified and reference types are decayed first, so that a
// specialisation for the plain types serves them too.
template <class T, class U>
struct common_type<T, U>
    : std::conditional_t<std::is_same<T, std::decay_t<T>>::value &&
                             std::is_same<U, std::decay_t<U>>::value,
                         detail::common_type_of_two<T, U>,
                         common_type<std::decay_t<T>, std::decay_t<U>>> {};

namespace detail {

template <class T, class U, class... Rest>
struct common_type_of_many<std::void_t<typename common_type<T, U>::type>, T, U,
                           Rest...>
    : common_type<typename common_type<T, U>::type, Rest...> {};

}  // namespace detail

}  // namespace zarvo

#endif  // ZARVO_TYPE_TRAITS_HPP
