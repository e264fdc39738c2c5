// zarvo/exception/exception.hpp: the error-info base every thrown exception
// carries, and the counted handle through which it reaches attached
// information.
//
//   try {
//     zarvo::orvel::steady_clock::now(zarvo::throws());
//   } catch (zarvo::exception const& x) {
//     if (x.info.get() == nullptr) { /* nothing attached */ }
//     int n = x.aux_int;                  // -1 unless somebody set it
//   }
//
// The library attaches nothing: every exception it throws has an empty `info`
// and the default plain fields. A program that wants to attach information
// implements `error_info_container` and hands one to `info.adopt(...)`.
// Copies of an exception share the container; `copy_zarvo_exception` gives a
// copy a container of its own.
//
// Everything here is inline, so using it needs no symbol from the shared
// library beyond the exported type identity of `zarvo::exception`.
#ifndef ZARVO_EXCEPTION_EXCEPTION_HPP
#define ZARVO_EXCEPTION_EXCEPTION_HPP

#include <cstdint>

namespace zarvo {
namespace exception_detail {

// A counted handle that owns one reference to a T (an error_info_container)
// while it points at one. Copies add a reference, ending or overwriting a
// handle drops one. Throws only what the container's operations throw.
template <class T>
class refcount_ptr {
 public:
  // Empty: points at nothing and calls nothing.
  refcount_ptr() noexcept : target(nullptr) {}

  // Shares x's container, adding one reference to it.
  refcount_ptr(refcount_ptr const& x) : target(x.target) { add_ref(); }

  // Drops this handle's reference. A container whose release throws ends the
  // program here, as any exception leaving a destructor does.
  ~refcount_ptr() { release(); }

  // Shares x's container (or becomes empty); returns *this. Safe when x is
  // *this, even when this handle holds the last reference (adopt says why),
  // which is more than the self-assignment check sees.
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment,cert-oop54-cpp)
  refcount_ptr& operator=(refcount_ptr const& x) {
    adopt(x.target);
    return *this;
  }

  // Points at p (null empties the handle), taking a reference of its own to
  // p and dropping the one it held. The new reference is added before the old
  // one is dropped, so adopting the container already held, even with its
  // last reference, never touches a freed container; and when p's add_ref
  // throws, the handle is left as it was.
  void adopt(T* p) {
    if (p) p->add_ref();
    release();
    target = p;
  }

  // The container, or null when empty. Does not change the count.
  T* get() const noexcept { return target; }

 private:
  // Kept private: a release that leaves the handle pointing (the container
  // reported it still lives) is only sound when the handle is overwritten or
  // ended right after, which adopt and the destructor do.
  void release() {
    if (target && target->release()) target = nullptr;
  }
  void add_ref() {
    if (target) target->add_ref();
  }

  T* target;
};

// The interface the library expects of attached error information. Objects
// count their own references and free themselves when release drops the
// last one; nothing in the library deletes a container, which is why the
// destructor is protected and not virtual. An implementation that frees
// itself with `delete this` should be `final` (or give itself a virtual
// destructor) so that it deletes its whole object.
class error_info_container {
 public:
  // Three slots reserved for the implementation's own operations, ahead of
  // the three the library calls; the library never calls them.
  virtual void reserved_1() = 0;
  virtual void reserved_2() = 0;
  virtual void reserved_3() = 0;

  // Adds one reference.
  virtual void add_ref() = 0;

  // Drops one reference. Returns true when that was the last one and the
  // container has freed itself, false when it still lives.
  virtual bool release() = 0;

  // A new container with the same information, for a copied exception; the
  // returned handle holds a reference to it (normally the only one). May
  // throw, for example std::bad_alloc; this container is then unchanged.
  virtual refcount_ptr<error_info_container> clone() const = 0;

 protected:
  error_info_container() = default;
  error_info_container(error_info_container const&) = default;
  error_info_container& operator=(error_info_container const&) = default;
  ~error_info_container() = default;
};

}  // namespace exception_detail

// The base every exception of the library carries beside its own type, so
// that a handler for `zarvo::exception` catches any of them. Abstract: it
// exists only as part of another object.
class exception {
 public:
  // Attached information; empty unless a program attached some.
  exception_detail::refcount_ptr<exception_detail::error_info_container> info;
  // Carried for the program's own use: the library only defaults and copies
  // them, and gives them no meaning.
  void const* aux_ptr_1;
  void const* aux_ptr_2;
  std::int32_t aux_int;

  // Abstract, and the one virtual operation; its body below ends `info`.
  // Never throws.
  virtual ~exception() noexcept = 0;

 protected:
  // Empty info, null pointers, aux_int -1. Never throws.
  exception() noexcept
      : info(), aux_ptr_1(nullptr), aux_ptr_2(nullptr), aux_int(-1) {}

  // Shares x's container (one more reference) and copies the plain fields.
  // Throws only what the container's add_ref throws.
  exception(exception const& x)
      : info(x.info),
        aux_ptr_1(x.aux_ptr_1),
        aux_ptr_2(x.aux_ptr_2),
        aux_int(x.aux_int) {}

  // Not used by the library; kept so that derived exceptions stay
  // assignable. Shares x's container, as the copy does.
  exception& operator=(exception const&) = default;
};

// Defined out of the class because a pure destructor cannot have its body
// in the declaration; inline, so every user emits the class's table and type
// identity itself and no library symbol is needed.
inline exception::~exception() noexcept {}

namespace exception_detail {

// Makes *a carry the same information as *b, with a container of its own:
// a clone of b's, or none when b has none; also copies the plain fields.
// a and b are non-null. When b's container fails to clone, the failure
// passes and *a is unchanged. *b is never changed.
inline void copy_zarvo_exception(exception* a, exception const* b) {
  refcount_ptr<error_info_container> data;
  // The clone comes first, so that a failure leaves *a untouched.
  if (error_info_container* c = b->info.get()) data = c->clone();
  a->aux_ptr_1 = b->aux_ptr_1;
  a->aux_ptr_2 = b->aux_ptr_2;
  a->aux_int = b->aux_int;
  a->info = data;
}

}  // namespace exception_detail
}  // namespace zarvo

#endif  // ZARVO_EXCEPTION_EXCEPTION_HPP
