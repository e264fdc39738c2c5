// No allocation on any success path: every replaceable form of the global
// operator new is counted (support/failing_allocator.cpp), and the count
// must not move while the real library reads the real kernel's clocks.
//
// The first test must stay first in this file: it proves that building the
// categories allocates nothing, which it can only see in a process where
// nobody has used them yet.
#include "support/clocks.hpp"
#include "support/failing_allocator.hpp"

#include <zarvo/orvel.hpp>
#include <zarvo/system/error_code.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>

namespace orvel = zarvo::orvel;
using zarvo::system::error_category;
using zarvo::system::error_code;

namespace {

#ifndef ZARVO_ZERO_ALLOCATION_CALLS
#define ZARVO_ZERO_ALLOCATION_CALLS 100000
#endif
constexpr int calls = ZARVO_ZERO_ALLOCATION_CALLS;

TEST(FirstUse, BuildingBothCategoriesAllocatesNothing) {
  std::size_t const before = zarvo_test::allocation_count();
  error_category const& sys = zarvo::system::system_category();
  error_category const& gen = zarvo::system::generic_category();
  // The library builds its own system category on the first clear() of a
  // clock, and its own generic one when its system category first maps a
  // portable value.
  error_code ec(EINVAL, gen);
  orvel::steady_clock::now(ec);
  error_category const& library_sys = ec.category();
  error_category const& library_gen = ec.default_error_condition().category();
  std::size_t const made = zarvo_test::allocation_count() - before;

  EXPECT_EQ(made, 0u);
  EXPECT_STREQ(sys.name(), "system");
  EXPECT_STREQ(gen.name(), "generic");
  EXPECT_STREQ(library_sys.name(), "system");
  EXPECT_STREQ(library_gen.name(), "generic");
  EXPECT_TRUE(library_sys == sys);
  EXPECT_TRUE(library_gen == gen);
}

// Keeps every reading alive, so no call can be dropped.
volatile long long sink;

template <class TimePoint>
void keep(TimePoint t) {
  sink = t.time_since_epoch().count();
}

void keep(orvel::process_cpu_clock::time_point t) {
  orvel::process_cpu_clock::times const c = t.time_since_epoch().count();
  sink = c.real + c.user + c.system;
}

enum class form { plain, error_code, throws };

// The allocations made by `calls` readings of Clock through form f; a call
// of the error_code form that does not clear the failure it was given is
// counted in uncleared.
template <class Clock, form f>
std::size_t allocations_reading(int& uncleared) {
  error_code ec;
  std::size_t const before = zarvo_test::allocation_count();
  for (int i = 0; i < calls; ++i) {
    switch (f) {
      case form::plain:
        keep(Clock::now());
        break;
      case form::error_code:
        ec.assign(EIO, zarvo::system::system_category());
        keep(Clock::now(ec));
        if (ec.failed()) ++uncleared;
        break;
      case form::throws:
        keep(Clock::now(zarvo::throws()));
        break;
    }
  }
  return zarvo_test::allocation_count() - before;
}

std::size_t allocations_converting(int&) {
  std::size_t const before = zarvo_test::allocation_count();
  std::time_t const now = std::time(nullptr);
  for (int i = 0; i < calls; ++i) {
    sink = static_cast<long long>(orvel::system_clock::to_time_t(
        orvel::system_clock::from_time_t(now + i)));
  }
  return zarvo_test::allocation_count() - before;
}

struct entry_point {
  char const* name;
  std::size_t (*run)(int& uncleared);
};

entry_point const other_entry_points[] = {
    {"system_clock::from_time_t and to_time_t", &allocations_converting},
};

TEST(ZeroAllocation, EveryEntryPointOnSuccessInEveryForm) {
  // The counter must see allocations at all, or zero would prove nothing.
  std::size_t const probe = zarvo_test::allocation_count();
  ::operator delete(::operator new(1));
  ASSERT_EQ(zarvo_test::allocation_count() - probe, 1u);

  auto const check = [](entry_point const& e) {
    int uncleared = 0;
    EXPECT_EQ(e.run(uncleared), 0u);
    EXPECT_EQ(uncleared, 0);
  };
  // Every clock of the tests' list, in each form.
  zarvo_test::for_each_clock([&](auto clock) {
    using Clock = typename decltype(clock)::type;
    entry_point const forms[] = {
        {"now()", &allocations_reading<Clock, form::plain>},
        {"now(ec)", &allocations_reading<Clock, form::error_code>},
        {"now(throws())", &allocations_reading<Clock, form::throws>},
    };
    for (entry_point const& e : forms) {
      SCOPED_TRACE(::testing::Message()
                   << zarvo_test::clock_traits<Clock>::name << "::" << e.name);
      check(e);
    }
  });
  for (entry_point const& e : other_entry_points) {
    SCOPED_TRACE(e.name);
    check(e);
  }
}

}  // namespace
