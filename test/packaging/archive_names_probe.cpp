// What an archive of the library may define and what it must not, for the
// archive check's own test (archive_names.cmake). Built as it is, it holds
// only names the check allows, of the kinds the library's objects hold;
// with ZARVO_PROBE_FOREIGN, also one of each kind the check must report.
#include <string>

#include <sys/times.h>

#include "platform/c_library.hpp"

namespace zarvo {
namespace detail {

// A function, a class's table and type identity, a local static.
struct probe_base {
  virtual ~probe_base() = default;
  virtual int value() const { return 1; }
};

int probe_value() {
  static probe_base const base;
  return base.value();
}

// The standard library's templates, instantiated weak.
std::string probe_text(char const* s) { return std::string(s) + "."; }

}  // namespace detail
}  // namespace zarvo

#if defined(ZARVO_PROBE_FOREIGN)

// A C library function, as the Linux layer's times() once was.
extern "C" clock_t times(struct tms*) ZARVO_C_LIBRARY_NOEXCEPT { return 0; }

// A weak definition under a C name, as an inline layer call emits one.
extern "C" inline int probe_weak_c_call() { return 2; }

// A C++ function outside the library's namespaces.
int probe_global_function() { return 3; }

namespace zarvo {
int (*probe_weak_call())() { return &probe_weak_c_call; }
}  // namespace zarvo

#endif
