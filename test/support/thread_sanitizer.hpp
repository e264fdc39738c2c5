// Whether the build runs under the thread sanitizer, whose runtime cannot
// start a thread in the child of a multi-threaded fork(): it ends the child
// instead. Tests that need a thread there leave that case to the other
// builds.
#ifndef ZARVO_TEST_SUPPORT_THREAD_SANITIZER_HPP
#define ZARVO_TEST_SUPPORT_THREAD_SANITIZER_HPP

#if defined(__SANITIZE_THREAD__)
#define ZARVO_TEST_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZARVO_TEST_THREAD_SANITIZER 1
#endif
#endif

namespace zarvo_test {

#ifdef ZARVO_TEST_THREAD_SANITIZER
constexpr bool threads_after_fork = false;
#else
constexpr bool threads_after_fork = true;
#endif

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_THREAD_SANITIZER_HPP
