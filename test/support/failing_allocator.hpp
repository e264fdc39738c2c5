// test/support/failing_allocator.hpp: global allocation that a test can make
// fail, for driving the out-of-memory paths of code under test.
//
//   {
//     zarvo_test::scoped_allocation_failure fail(2);  // 2nd allocation fails
//     EXPECT_THROW(operation(), std::bad_alloc);
//     EXPECT_TRUE(fail.fired());
//   }  // disarmed again here
//
// Linking failing_allocator.cpp into an executable replaces every replaceable
// form of the global operator new and operator delete there. They forward to
// malloc and free, so leak checkers still see every block. Link it only into
// an executable of its own: it counts, and can fail, every allocation made by
// anything in the process, the test framework included.
#ifndef ZARVO_TEST_SUPPORT_FAILING_ALLOCATOR_HPP
#define ZARVO_TEST_SUPPORT_FAILING_ALLOCATOR_HPP

#include <cstddef>

namespace zarvo_test {

// How many allocations the replaced operator new forms have been asked for
// since the program started, failed ones included.
std::size_t allocation_count() noexcept;

// Arms the allocator: the n-th allocation from now (1 is the very next one)
// fails, the throwing forms with std::bad_alloc and the nothrow forms with
// null. It fails once and disarms itself, so that reporting the failure can
// allocate. n == 0 disarms.
void fail_allocation_after(std::size_t n) noexcept;

// No allocation will be failed.
void disarm() noexcept;

// Whether a failure is still pending (armed and not yet reached).
bool armed() noexcept;

// Arms for the n-th allocation from now while it lives; disarms on ending.
class scoped_allocation_failure {
 public:
  explicit scoped_allocation_failure(std::size_t n) noexcept {
    fail_allocation_after(n);
  }
  ~scoped_allocation_failure() { disarm(); }
  scoped_allocation_failure(scoped_allocation_failure const&) = delete;
  scoped_allocation_failure& operator=(scoped_allocation_failure const&) =
      delete;

  // Whether the armed allocation has been reached and failed.
  bool fired() const noexcept { return !armed(); }
};

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_FAILING_ALLOCATOR_HPP
