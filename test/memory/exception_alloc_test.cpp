// Every allocation of the throwing paths made to fail in turn: the failure
// must come out of the operation as std::bad_alloc, what the operation was
// copying must be unchanged, and nothing may be left allocated (the leak
// checker of a sanitizer build sees every block, and the live counts below
// see every object).
//
// Each path is one entry in the table at the bottom; a path sets up its
// objects unarmed, runs only the operation itself under `attempt::run`, and
// checks afterwards.
#include "support/captured_exception.hpp"
#include "support/clocks.hpp"
#include "support/failing_allocator.hpp"

#include <zarvo/exception/exception.hpp>
#include <zarvo/system/system_error.hpp>
#include <zarvo/throw_exception.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using zarvo::exception_detail::clone_base;
using zarvo::exception_detail::error_info_container;
using zarvo::exception_detail::refcount_ptr;

// An E whose copy allocates: the text is longer than any small-string
// buffer, and a std::string member is not shared between copies the way a
// runtime_error's message is. Counts its live objects.
struct string_error : std::runtime_error {
  explicit string_error(std::string text)
      : std::runtime_error("string_error"), payload(std::move(text)) {
    ++live;
  }
  string_error(string_error const& x)
      : std::runtime_error(x), payload(x.payload) {
    ++live;
  }
  ~string_error() override { --live; }
  char const* what() const noexcept override { return payload.c_str(); }

  std::string payload;
  static inline int live = 0;
};

// The same, already carrying the error-info base.
struct string_error_with_info : string_error, zarvo::exception {
  using string_error::string_error;
};

std::string const payload_text = "a text long enough that every copy allocates";

// A container whose clone allocates, and so can fail.
class cloning_container final : public error_info_container {
 public:
  static cloning_container* make() { return new cloning_container; }

  void reserved_1() override {}
  void reserved_2() override {}
  void reserved_3() override {}
  void add_ref() override { ++refs; }
  bool release() override {
    if (--refs > 0) return false;
    delete this;
    return true;
  }
  refcount_ptr<error_info_container> clone() const override {
    refcount_ptr<error_info_container> copy;
    copy.adopt(new cloning_container);
    return copy;
  }

  int references() const { return refs; }
  static int live() { return live_count; }

 private:
  cloning_container() { ++live_count; }
  ~cloning_container() { --live_count; }

  int refs = 0;
  static inline int live_count = 0;
};

using zarvo_test::outcome;

// One run of a path: the n-th allocation of the operation fails (n == 0:
// none does, and the allocations are only counted).
class attempt {
 public:
  explicit attempt(std::size_t n) : fail_at(n) {}

  // Runs op with the allocator armed for exactly its duration.
  template <class F>
  void run(F&& op) {
    zarvo_test::armed_run const r =
        zarvo_test::run_failing(fail_at, std::forward<F>(op));
    result = r.result;
    made = r.made;
  }

  bool failed() const { return result == outcome::bad_alloc; }
  outcome result = outcome::other_exception;
  std::size_t made = 0;  // allocations the operation asked for

 private:
  std::size_t fail_at;
};

using zarvo_test::capture;
using zarvo_test::capture_as;
using zarvo_test::object_in;

// ---------------------------------------------------------------------------
// The paths.

void throw_exception_path(attempt& a) {
  string_error const e(payload_text);
  std::exception_ptr thrown;
  a.run([&] {
    thrown = capture_as<zarvo::exception>([&] { zarvo::throw_exception(e); });
  });
  if (!a.failed()) {
    ASSERT_TRUE(thrown);
    EXPECT_EQ(object_in<string_error>(thrown).payload, payload_text);
  }
  EXPECT_EQ(e.payload, payload_text);
}

// The copied E already has a container: it is shared, then cloned, while
// the wrapper is built, and a failure must give the shared reference back.
void throw_exception_with_info_path(attempt& a) {
  string_error_with_info e(payload_text);
  cloning_container* c = cloning_container::make();
  e.info.adopt(c);
  std::exception_ptr thrown;
  a.run([&] {
    thrown = capture_as<zarvo::exception>([&] { zarvo::throw_exception(e); });
  });
  if (!a.failed()) {
    ASSERT_TRUE(thrown);
    zarvo::exception const& x = object_in<zarvo::exception>(thrown);
    EXPECT_NE(x.info.get(), nullptr);
    EXPECT_NE(x.info.get(), c);
  }
  EXPECT_EQ(e.info.get(), c);
  EXPECT_EQ(c->references(), 1);
}

// A thrown wrapper, with a container attached when with_info.
std::exception_ptr thrown_wrapper(bool with_info) {
  std::exception_ptr thrown =
      capture([] { zarvo::throw_exception(string_error(payload_text)); });
  if (with_info)
    object_in<zarvo::exception>(thrown).info.adopt(cloning_container::make());
  return thrown;
}

// What a path must leave unchanged in the object it copies.
void expect_unchanged(std::exception_ptr const& thrown,
                      error_info_container* info) {
  EXPECT_EQ(object_in<string_error>(thrown).payload, payload_text);
  zarvo::exception const& x = object_in<zarvo::exception>(thrown);
  EXPECT_EQ(x.info.get(), info);
  if (info) {
    EXPECT_EQ(static_cast<cloning_container*>(info)->references(), 1);
  }
}

// x's clone, made under a: null exactly where a failed allocation stopped
// it.
std::unique_ptr<clone_base> clone_under(attempt& a, clone_base const& x) {
  std::unique_ptr<clone_base> copy;
  a.run([&] { copy.reset(x.clone()); });
  EXPECT_EQ(copy == nullptr, a.failed());
  return copy;
}

void clone_path(attempt& a, bool with_info) {
  std::exception_ptr const thrown = thrown_wrapper(with_info);
  clone_base const& x = object_in<clone_base>(thrown);
  error_info_container* const info =
      object_in<zarvo::exception>(thrown).info.get();
  std::unique_ptr<clone_base> copy = clone_under(a, x);
  if (copy) {
    EXPECT_EQ(dynamic_cast<string_error&>(*copy).payload, payload_text);
  }
  copy.reset();
  expect_unchanged(thrown, info);
}

void rethrow_path(attempt& a, bool with_info) {
  std::exception_ptr const thrown = thrown_wrapper(with_info);
  clone_base const& x = object_in<clone_base>(thrown);
  error_info_container* const info =
      object_in<zarvo::exception>(thrown).info.get();
  std::exception_ptr again;
  a.run([&] { again = capture_as<clone_base>([&] { x.rethrow(); }); });
  if (!a.failed()) {
    ASSERT_TRUE(again);
    EXPECT_EQ(object_in<string_error>(again).payload, payload_text);
    EXPECT_EQ(object_in<zarvo::exception>(again).info.get(), info);
  }
  again = nullptr;
  expect_unchanged(thrown, info);
}

// The library's own exception. Its construction copies the text (the only
// allocation: the copies inside throw_exception share it); once what() has
// composed the message, every copy copies that too.
std::string const operation_text =
    "orvel::a_clock_whose_name_outgrows_any_small_string_buffer";

using zarvo::system::system_error;

std::exception_ptr thrown_system_error(bool composed) {
  std::exception_ptr thrown = capture([] {
    zarvo::throw_exception(system_error(
        EINVAL, zarvo::system::system_category(), operation_text.c_str()));
  });
  if (composed) object_in<system_error>(thrown).what();
  return thrown;
}

std::string composed_text() {
  return operation_text + ": " + std::strerror(EINVAL);
}

void system_error_throw_path(attempt& a) {
  std::exception_ptr thrown;
  a.run([&] {
    thrown = capture_as<system_error>([&] {
      zarvo::throw_exception(system_error(
          EINVAL, zarvo::system::system_category(), operation_text.c_str()));
    });
  });
  if (!a.failed()) {
    ASSERT_TRUE(thrown);
    EXPECT_EQ(object_in<system_error>(thrown).what(), composed_text());
  }
}

void system_error_clone_path(attempt& a) {
  std::exception_ptr const thrown = thrown_system_error(true);
  clone_base const& x = object_in<clone_base>(thrown);
  std::unique_ptr<clone_base> const copy = clone_under(a, x);
  if (copy) {
    EXPECT_EQ(dynamic_cast<system_error&>(*copy).what(), composed_text());
  }
  EXPECT_EQ(object_in<system_error>(thrown).what(), composed_text());
}

void system_error_rethrow_path(attempt& a) {
  std::exception_ptr const thrown = thrown_system_error(true);
  clone_base const& x = object_in<clone_base>(thrown);
  std::exception_ptr again;
  a.run([&] { again = capture_as<system_error>([&] { x.rethrow(); }); });
  if (!a.failed()) {
    ASSERT_TRUE(again);
    EXPECT_EQ(object_in<system_error>(again).what(), composed_text());
  }
  again = nullptr;
  EXPECT_EQ(object_in<system_error>(thrown).what(), composed_text());
}

struct allocation_path {
  char const* name;
  void (*run)(attempt&);
  // The allocations the path must at least make, so that a path that
  // silently stopped allocating does not pass for one that handles failure.
  std::size_t at_least;
};

allocation_path const paths[] = {
    // Two copies of E: the injector, then the wrapper built from it.
    {"throw_exception", &throw_exception_path, 2},
    {"throw_exception of an E with a container",
     &throw_exception_with_info_path, 3},
    // The heap object, then E's copy (and the container's clone).
    {"clone()", [](attempt& a) { clone_path(a, false); }, 2},
    {"clone() with a container", [](attempt& a) { clone_path(a, true); }, 3},
    // E's copy only: the exception storage does not come from operator new.
    {"rethrow()", [](attempt& a) { rethrow_path(a, false); }, 1},
    {"rethrow() with a container", [](attempt& a) { rethrow_path(a, true); },
     1},
    // The construction text; throw_exception's copies share it.
    {"system_error built and thrown", &system_error_throw_path, 1},
    // The heap object and the composed message.
    {"clone() of a system_error", &system_error_clone_path, 2},
    {"rethrow() of a system_error", &system_error_rethrow_path, 1},
};

TEST(ExceptionAllocationFailure, EveryAllocationOfEveryPathFailsCleanly) {
  for (allocation_path const& path : paths) {
    SCOPED_TRACE(path.name);
    int const errors_before = string_error::live;
    int const containers_before = cloning_container::live();

    attempt counting(0);
    path.run(counting);
    ASSERT_EQ(counting.result, outcome::completed) << name(counting.result);
    EXPECT_GE(counting.made, path.at_least);

    // One past the last allocation, the path must run through again.
    for (std::size_t n = 1; n <= counting.made + 1; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " of " +
                   std::to_string(counting.made));
      attempt a(n);
      path.run(a);
      EXPECT_EQ(name(a.result), name(n <= counting.made ? outcome::bad_alloc
                                                        : outcome::completed));
      EXPECT_EQ(string_error::live, errors_before) << "an E part was not ended";
      EXPECT_EQ(cloning_container::live(), containers_before)
          << "a container was not released";
    }
  }
}

// what() never throws: whichever allocation of the composition fails, that
// call returns the construction text, and the object stays usable.
TEST(ExceptionAllocationFailure, WhatFallsBackToTheConstructionText) {
  std::size_t made = 0;
  {
    system_error const e(EINVAL, zarvo::system::system_category(),
                         operation_text.c_str());
    std::size_t const start = zarvo_test::allocation_count();
    char const* const text = e.what();
    made = zarvo_test::allocation_count() - start;
    EXPECT_EQ(text, composed_text());
  }
  ASSERT_GE(made, 1u);
  for (std::size_t n = 1; n <= made; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " +
                 std::to_string(made));
    system_error const e(EINVAL, zarvo::system::system_category(),
                         operation_text.c_str());
    char const* text = nullptr;
    {
      zarvo_test::scoped_allocation_failure armed(n);
      text = e.what();
      // The failure fires once and disarms itself, so what follows may
      // allocate freely.
      EXPECT_TRUE(armed.fired());
    }
    EXPECT_EQ(std::string(text), operation_text);
    // Later calls give what the composition kept: never more than the full
    // message, and always starting with the operation's text.
    std::string const later = e.what();
    EXPECT_EQ(later.compare(0, operation_text.size(), operation_text), 0);
    EXPECT_LE(later.size(), composed_text().size());
  }
}

}  // namespace

namespace {

// The first what() composes the message at its final size: one allocation
// for the category's message and one for the composed text, whatever the
// lengths (a message grown piece by piece reallocates as it passes its
// capacity). Later calls allocate nothing.
TEST(ExceptionAllocationFailure, WhatComposesWithOneAllocation) {
  struct {
    char const* text;
    int value;
  } const cases[] = {
      {zarvo_test::clock_traits<zarvo::orvel::thread_clock>::text, EINVAL},
      {zarvo_test::clock_traits<zarvo::orvel::process_system_cpu_clock>::text,
       EFAULT},
      {"an operation text well beyond any short-string buffer", ENOSYS},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.text);
    system_error const e(c.value, zarvo::system::system_category(), c.text);
    std::size_t const message_allocations = [&] {
      std::size_t const before = zarvo_test::allocation_count();
      std::string const m = e.code().message();
      return zarvo_test::allocation_count() - before;
    }();
    std::size_t const start = zarvo_test::allocation_count();
    std::string const first = e.what();
    std::size_t const composing = zarvo_test::allocation_count() - start;
    // The copy into `first` is this test's own allocation.
    EXPECT_EQ(composing, message_allocations + 1 + 1);
    EXPECT_EQ(first, std::string(c.text) + ": " + std::strerror(c.value));
    std::size_t const again = zarvo_test::allocation_count();
    e.what();
    EXPECT_EQ(zarvo_test::allocation_count() - again, 0u);
  }
}

}  // namespace
