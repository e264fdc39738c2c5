// The replaced global allocation functions behind failing_allocator.hpp.
#include "support/failing_allocator.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(_WIN32)
#include <malloc.h>
#endif

namespace zarvo_test {
namespace {

std::atomic<std::size_t> requested{0};
// Allocations left until the armed one, counting it; 0 when disarmed.
std::atomic<std::size_t> countdown{0};

// Counts the request and tells whether it is the one to fail. The
// decrement is conditional, so that a disarmed allocator stays at 0.
bool take_failure() noexcept {
  requested.fetch_add(1, std::memory_order_relaxed);
  std::size_t left = countdown.load(std::memory_order_relaxed);
  while (left != 0 && !countdown.compare_exchange_weak(
                          left, left - 1, std::memory_order_relaxed)) {
  }
  return left == 1;
}

void* obtain(std::size_t size, std::size_t alignment) noexcept {
  // A zero-size request must still give a unique pointer.
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
#if defined(_WIN32)
  return _aligned_malloc(size, alignment);
#else
  void* p = nullptr;
  return posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
#endif
}

// Windows' C library releases an over-aligned block only by _aligned_free.
void release(void* p, std::size_t alignment) noexcept {
#if defined(_WIN32)
  if (alignment > alignof(std::max_align_t)) {
    _aligned_free(p);
    return;
  }
#else
  (void)alignment;
#endif
  std::free(p);
}

// The throwing forms: an injected failure throws at once; a real shortage
// asks the new-handler, as the standard forms do.
void* allocate(std::size_t size, std::size_t alignment) {
  if (take_failure()) throw std::bad_alloc();
  for (;;) {
    if (void* p = obtain(size, alignment)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* allocate_nothrow(std::size_t size, std::size_t alignment) noexcept {
  try {
    return allocate(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

std::size_t allocation_count() noexcept {
  return requested.load(std::memory_order_relaxed);
}

void fail_allocation_after(std::size_t n) noexcept {
  countdown.store(n, std::memory_order_relaxed);
}

void disarm() noexcept { countdown.store(0, std::memory_order_relaxed); }

bool armed() noexcept { return countdown.load(std::memory_order_relaxed) != 0; }

}  // namespace zarvo_test

using zarvo_test::allocate;
using zarvo_test::allocate_nothrow;
using zarvo_test::release;

namespace {
constexpr std::size_t plain = alignof(std::max_align_t);
std::size_t value(std::align_val_t a) { return static_cast<std::size_t>(a); }
}  // namespace

void* operator new(std::size_t n) { return allocate(n, plain); }
void* operator new[](std::size_t n) { return allocate(n, plain); }
void* operator new(std::size_t n, std::nothrow_t const&) noexcept {
  return allocate_nothrow(n, plain);
}
void* operator new[](std::size_t n, std::nothrow_t const&) noexcept {
  return allocate_nothrow(n, plain);
}
void* operator new(std::size_t n, std::align_val_t a) {
  return allocate(n, value(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return allocate(n, value(a));
}
void* operator new(std::size_t n, std::align_val_t a,
                   std::nothrow_t const&) noexcept {
  return allocate_nothrow(n, value(a));
}
void* operator new[](std::size_t n, std::align_val_t a,
                     std::nothrow_t const&) noexcept {
  return allocate_nothrow(n, value(a));
}

// Every block came from obtain(), by the alignment it was asked for.
void operator delete(void* p) noexcept { release(p, plain); }
void operator delete[](void* p) noexcept { release(p, plain); }
void operator delete(void* p, std::nothrow_t const&) noexcept {
  release(p, plain);
}
void operator delete[](void* p, std::nothrow_t const&) noexcept {
  release(p, plain);
}
void operator delete(void* p, std::size_t) noexcept { release(p, plain); }
void operator delete[](void* p, std::size_t) noexcept { release(p, plain); }
void operator delete(void* p, std::align_val_t a) noexcept {
  release(p, value(a));
}
void operator delete[](void* p, std::align_val_t a) noexcept {
  release(p, value(a));
}
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept {
  release(p, value(a));
}
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept {
  release(p, value(a));
}
void operator delete(void* p, std::align_val_t a,
                     std::nothrow_t const&) noexcept {
  release(p, value(a));
}
void operator delete[](void* p, std::align_val_t a,
                       std::nothrow_t const&) noexcept {
  release(p, value(a));
}
