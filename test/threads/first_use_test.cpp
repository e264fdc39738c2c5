// The first use of both categories, by many threads released at the same
// instant. This must be the only test of its executable: it proves nothing
// once anybody has used a category in the process.
//
// Two kinds of category objects are raced for: the ones this program builds
// through the inline accessors, and the library's own, which the library
// builds the first time a clock clears an error_code (and, for the generic
// one, the first time the library's system category maps a value to it).
// Each thread checks what it got at once, while the others may still be
// building, since a half-built object is only visible then.
#include <zarvo/orvel.hpp>
#include <zarvo/system/error_code.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using zarvo::system::error_category;
using zarvo::system::error_code;
using zarvo::system::generic_category;
using zarvo::system::system_category;
using zarvo::system::detail::generic_error_category;
using zarvo::system::detail::system_error_category;

// Every thread spins here until all have arrived, so that they leave
// together.
class spin_barrier {
 public:
  explicit spin_barrier(unsigned count) : waiting(count) {}
  void arrive_and_wait() {
    waiting.fetch_sub(1, std::memory_order_acq_rel);
    while (waiting.load(std::memory_order_acquire) != 0) {
      std::this_thread::yield();
    }
  }

 private:
  std::atomic<unsigned> waiting;
};

// What one thread saw of one category object, judged the moment it got it.
struct sighting {
  error_category const* object = nullptr;
  bool name_right = false;
  bool equals_fresh_reference = false;
  bool unequal_to_other_category = false;
  bool has_its_class = false;
};

template <class Detail>
sighting look_at(error_category const& cat, char const* name,
                 error_category const& fresh, error_category const& other) {
  sighting s;
  s.object = &cat;
  s.name_right = std::strcmp(cat.name(), name) == 0;
  s.equals_fresh_reference = cat == fresh && fresh == cat;
  s.unequal_to_other_category = cat != other && other != cat;
  s.has_its_class = dynamic_cast<Detail const*>(&cat) != nullptr;
  return s;
}

struct thread_view {
  sighting system;
  sighting generic;
  sighting library_system;
  sighting library_generic;
};

void expect_one_built_object(std::vector<thread_view> const& views,
                             sighting thread_view::*which) {
  error_category const* const first = (views.front().*which).object;
  ASSERT_NE(first, nullptr);
  for (std::size_t i = 0; i < views.size(); ++i) {
    SCOPED_TRACE("thread " + std::to_string(i));
    sighting const& s = views[i].*which;
    EXPECT_EQ(s.object, first);
    EXPECT_TRUE(s.name_right);
    EXPECT_TRUE(s.equals_fresh_reference);
    EXPECT_TRUE(s.unequal_to_other_category);
    EXPECT_TRUE(s.has_its_class);
  }
}

TEST(FirstUseUnderContention, EveryThreadSeesOneBuiltObjectOfEach) {
  unsigned const threads =
      2 * std::max(1u, std::thread::hardware_concurrency());
  std::vector<thread_view> views(threads);
  spin_barrier ours(threads);
  spin_barrier library(threads);

  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) {
    pool.emplace_back([&, i] {
      thread_view& v = views[i];
      ours.arrive_and_wait();
      error_category const& sys = system_category();
      error_category const& gen = generic_category();
      v.system =
          look_at<system_error_category>(sys, "system", system_category(), gen);
      v.generic = look_at<generic_error_category>(gen, "generic",
                                                  generic_category(), sys);

      library.arrive_and_wait();
      error_code ec(EINVAL, generic_category());
      zarvo::orvel::steady_clock::now(ec);
      error_category const& lib_sys = ec.category();
      // 0 has a portable meaning, so the library's system category maps it
      // to the library's generic category.
      error_category const& lib_gen = ec.default_error_condition().category();
      v.library_system = look_at<system_error_category>(
          lib_sys, "system", system_category(), generic_category());
      v.library_generic = look_at<generic_error_category>(
          lib_gen, "generic", generic_category(), system_category());
    });
  }
  for (std::thread& t : pool) t.join();

  {
    SCOPED_TRACE("system_category()");
    expect_one_built_object(views, &thread_view::system);
  }
  {
    SCOPED_TRACE("generic_category()");
    expect_one_built_object(views, &thread_view::generic);
  }
  {
    SCOPED_TRACE("the library's system category");
    expect_one_built_object(views, &thread_view::library_system);
  }
  {
    SCOPED_TRACE("the library's generic category");
    expect_one_built_object(views, &thread_view::library_generic);
  }
  // And they stay the objects every later call returns.
  EXPECT_EQ(views.front().system.object, &system_category());
  EXPECT_EQ(views.front().generic.object, &generic_category());
}

}  // namespace
