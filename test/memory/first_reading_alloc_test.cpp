// A thread's first reading allocates nothing: not in the clock, not in the
// platform layer, and not in the dynamic loader setting up the library's
// thread-locals for a thread that has never touched them. The loader's
// allocations go through malloc, not operator new, so this executable
// replaces the C allocation functions themselves and counts every call.
//
// Built twice: with the library linked, and (ZARVO_ORVEL_LIBRARY set) with
// the library loaded by dlopen after the reading threads already exist, the
// case in which thread-locals reached through the loader would be set up
// lazily, with an allocation, on each thread's first touch.
#include <zarvo/orvel.hpp>
#include <zarvo/system/error_code.hpp>

#include "support/clocks.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <malloc.h>

namespace {
std::atomic<std::size_t> c_allocations{0};
}  // namespace

// The C library's own allocator, under the names it keeps for programs
// that replace malloc.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
  c_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  c_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  c_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
void* memalign(std::size_t align, std::size_t n) {
  c_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) {
  return memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) {
  void* const p = memalign(align, n);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}  // extern "C"

namespace orvel = zarvo::orvel;
using zarvo::system::error_code;

namespace {

// Calls an entry point found by its exported name.
template <class Clock>
void read_plain(void* fn) {
  using plain = typename Clock::time_point (*)();
  typename Clock::time_point const t = reinterpret_cast<plain>(fn)();
  volatile bool zero = t == typename Clock::time_point();
  (void)zero;
}

template <class Clock>
void read_ec(void* fn) {
  using with_ec = typename Clock::time_point (*)(error_code&);
  error_code ec;
  reinterpret_cast<with_ec>(fn)(ec);
  volatile bool failed = ec.failed();
  (void)failed;
}

struct entry_point {
  std::string name;
  std::string symbol;
  void (*read)(void* fn);
};

// The exported name of Clock's now() taking the parameters, as the Itanium
// C++ ABI of every glibc system mangles it.
template <class Clock>
std::string symbol_of(char const* parameters) {
  std::string const name = zarvo_test::clock_traits<Clock>::name;
  return "_ZN5zarvo5orvel" + std::to_string(name.size()) + name + "3nowE" +
         parameters;
}

// now() and now(ec) of every clock of the list.
std::vector<entry_point> every_entry_point() {
  std::vector<entry_point> all;
  zarvo_test::for_each_clock([&all](auto clock) {
    using Clock = typename decltype(clock)::type;
    std::string const name = zarvo_test::clock_traits<Clock>::name;
    all.push_back(
        {name + "::now()", symbol_of<Clock>("v"), &read_plain<Clock>});
    all.push_back({name + "::now(ec)",
                   symbol_of<Clock>("RNS_6system10error_codeE"),
                   &read_ec<Clock>});
  });
  return all;
}

std::vector<entry_point> const entry_points = every_entry_point();
constexpr std::size_t entry_count = 2 * zarvo_test::every_clock::size;

// One thread per entry point, started before the library is found (and,
// in the dlopen build, loaded). Each waits for its turn, then makes its
// thread's first reading between two looks at the counter, while every
// other thread waits without allocating.
struct first_readings {
  std::atomic<std::size_t> turn{entry_count};
  std::atomic<std::size_t> done{0};
  void* fns[entry_count] = {};
  std::size_t made[entry_count] = {};
};

void reader(first_readings& r, std::size_t i) {
  while (r.turn.load() != i) std::this_thread::yield();
  std::size_t const before = c_allocations.load();
  entry_points[i].read(r.fns[i]);
  r.made[i] = c_allocations.load() - before;
  r.done.store(i + 1);
}

TEST(FirstReading, InANewThreadAllocatesNothing) {
  ASSERT_EQ(entry_points.size(), entry_count);
  // The counter must see the C allocator at all, or zero proves nothing;
  // malloc is called through a pointer so that the pair is not elided.
  void* (*volatile allocate)(std::size_t) = &malloc;
  std::size_t const probe = c_allocations.load();
  free(allocate(16));
  ASSERT_EQ(c_allocations.load() - probe, 1u);

  first_readings r;
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < entry_count; ++i) {
    threads.emplace_back(reader, std::ref(r), i);
  }

#if defined(ZARVO_ORVEL_LIBRARY)
  // Never closed: the library stays mapped once loaded.
  void* const library = dlopen(ZARVO_ORVEL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
#else
  // A reading in this thread makes the library a needed one of the
  // executable, and touches no other thread's thread-locals.
  volatile auto linked = orvel::system_clock::now().time_since_epoch();
  (void)linked;
  void* const library = RTLD_DEFAULT;
#endif
  for (std::size_t i = 0; i < entry_count; ++i) {
    r.fns[i] = dlsym(library, entry_points[i].symbol.c_str());
    ASSERT_NE(r.fns[i], nullptr) << entry_points[i].name;
  }
  for (std::size_t i = 0; i < entry_count; ++i) {
    r.turn.store(i);
    while (r.done.load() != i + 1) std::this_thread::yield();
  }
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < entry_count; ++i) {
    EXPECT_EQ(r.made[i], 0u) << entry_points[i].name;
  }
}

}  // namespace
