// zarvo/detail/three_way.hpp: whether this compilation has C++20's
// three-way comparison, in the language and in its standard library.
//
// Where it has, ZARVO_ORVEL_THREE_WAY_COMPARISON is defined to 1: durations,
// time points and process_times then compare with <=> as well, and their
// != is the language's rewritten !(a == b), as for the standard's. Like
// ZARVO_ORVEL_STD_FORMAT of <zarvo/orvel/format.hpp>, it is a feature macro
// that the headers leave defined, so that code of one's own can ask the
// same question. The standard library's own feature macro cannot serve:
// libc++ 16 leaves it undefined though it has all of <compare> that is
// needed here.
#ifndef ZARVO_DETAIL_THREE_WAY_HPP
#define ZARVO_DETAIL_THREE_WAY_HPP

#if __cplusplus > 201703L && __has_include(<compare>) && \
    __has_include(<version>)
#include <compare>
#include <version>
#if defined(__cpp_impl_three_way_comparison) &&   \
    __cpp_impl_three_way_comparison >= 201907L && \
    defined(__cpp_lib_concepts) && __cpp_lib_concepts >= 202002L
#define ZARVO_ORVEL_THREE_WAY_COMPARISON 1
#endif
#endif

#endif  // ZARVO_DETAIL_THREE_WAY_HPP
