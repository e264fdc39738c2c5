// Exceptions caught as values, for the tests of what the throw wrapper,
// rethrow() and clone() throw.
#ifndef ZARVO_TEST_SUPPORT_CAPTURED_EXCEPTION_HPP
#define ZARVO_TEST_SUPPORT_CAPTURED_EXCEPTION_HPP

#include <exception>

namespace zarvo_test {

// Runs f and returns what it threw, or null when it returned.
template <class F>
std::exception_ptr capture(F&& f) {
  try {
    f();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// Runs f and returns what it threw, caught as an H, or null when it
// returned; anything else f throws goes on out, so that a caller can tell
// it apart.
template <class H, class F>
std::exception_ptr capture_as(F&& f) {
  try {
    f();
  } catch (H const&) {
    return std::current_exception();
  }
  return nullptr;
}

// The thrown object behind ep, as an H; alive while ep refers to it. ep
// must hold an object of a class H catches.
template <class H>
H& object_in(std::exception_ptr const& ep) {
  try {
    std::rethrow_exception(ep);
  } catch (H& x) {
    return x;
  }
}

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_CAPTURED_EXCEPTION_HPP
