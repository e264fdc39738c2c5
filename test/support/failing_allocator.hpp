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
#include <new>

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

// What an operation did with one of its allocations made to fail.
enum class outcome {
  completed,
  bad_alloc,
  // It completed although an allocation failed.
  failure_swallowed,
  bad_alloc_without_failed_allocation,
  other_exception
};

inline char const* name(outcome o) {
  switch (o) {
    case outcome::completed:
      return "completed";
    case outcome::bad_alloc:
      return "std::bad_alloc";
    case outcome::failure_swallowed:
      return "failed allocation swallowed";
    case outcome::bad_alloc_without_failed_allocation:
      return "std::bad_alloc although no allocation failed";
    case outcome::other_exception:
      return "another exception";
  }
  return "?";
}

struct armed_run {
  outcome result = outcome::other_exception;
  std::size_t made = 0;  // allocations the operation asked for
};

// Runs op with its n-th allocation failing (n == 0: none fails, and the
// allocations are only counted), the allocator armed for exactly op's
// duration.
template <class F>
armed_run run_failing(std::size_t n, F&& op) {
  armed_run run;
  std::size_t const start = allocation_count();
  {
    scoped_allocation_failure armed(n);
    try {
      op();
      run.result = n != 0 && armed.fired() ? outcome::failure_swallowed
                                           : outcome::completed;
    } catch (std::bad_alloc const&) {
      run.result = n != 0 && armed.fired()
                       ? outcome::bad_alloc
                       : outcome::bad_alloc_without_failed_allocation;
    } catch (...) {
      run.result = outcome::other_exception;
    }
  }
  run.made = allocation_count() - start;
  return run;
}

}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_FAILING_ALLOCATOR_HPP
