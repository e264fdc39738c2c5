// The error-info base, its counted handle, and the throw wrapper: which
// handlers catch what throw_exception, rethrow() and clone() make, and what
// each of them does to an attached container's count.
#include <zarvo/exception/exception.hpp>
#include <zarvo/throw_exception.hpp>

#include "support/captured_exception.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace {

using zarvo::wrapexcept;
using zarvo::exception_detail::clone_base;
using zarvo::exception_detail::clone_impl;
using zarvo::exception_detail::error_info_container;
using zarvo::exception_detail::error_info_injector;
using zarvo::exception_detail::refcount_ptr;

// An E with a base between it and std::exception. Counts its live objects,
// so that a copy whose E part is never ended shows.
struct runtime_derived : std::runtime_error {
  explicit runtime_derived(char const* what) : std::runtime_error(what) {
    // Adding one in both constructors and taking one off in the destructor keeps live equal to the
    // objects now alive. Without the counting copy constructor, an implicit copy would go
    // uncounted while its destructor still subtracted, and live would drift below zero.
    ++live;
  }
  runtime_derived(runtime_derived const& x) : std::runtime_error(x) { ++live; }
  ~runtime_derived() override { --live; }
  // One counter for the whole program, kept across tests, so tests compare it with the value
  // recorded in SetUp instead of with zero.
  static inline int live = 0;
};

// An E deriving from std::exception directly.
struct direct_derived : std::exception {
  char const* what() const noexcept override { return "direct_derived"; }
};

// An E that already has the error-info base.
struct carries_info : std::runtime_error, zarvo::exception {
  explicit carries_info(char const* what) : std::runtime_error(what) {}
};

using injected = error_info_injector<runtime_derived>;

using zarvo_test::capture;
using zarvo_test::object_in;

// ---------------------------------------------------------------------------
// A container that logs every operation the library calls, counts its own
// references, and frees itself on the last release, as a real one would.

struct container_log {
  // The member order matters: expected values are written as aggregates, so {2, 1, 0} reads as two
  // add_ref calls, one release and no clone.
  int add_ref = 0;
  int release = 0;
  int clone = 0;
};

bool operator==(container_log const& a, container_log const& b) {
  return a.add_ref == b.add_ref && a.release == b.release && a.clone == b.clone;
}
// Subtracting a snapshot isolates the calls made by one step. With {1, 0, 0} before and {2, 1, 1}
// after, the step itself made {1, 1, 1}.
container_log operator-(container_log const& a, container_log const& b) {
  return {a.add_ref - b.add_ref, a.release - b.release, a.clone - b.clone};
}
// GoogleTest finds this operator by argument-dependent lookup and prints both logs with it when an
// EXPECT_EQ fails.
std::ostream& operator<<(std::ostream& os, container_log const& l) {
  return os << "{add_ref " << l.add_ref << ", release " << l.release
            << ", clone " << l.clone << "}";
}

// The private destructor allows neither automatic objects nor an outside delete, so an instance
// ends through its own release(). That is why make() hands out a heap object.
class counting_container final : public error_info_container {
 public:
  // A container with no reference yet: the handle that adopts it holds the
  // first. Its operations go to log; those of its clones to clone_log.
  static counting_container* make(container_log* log,
                                  container_log* clone_log) {
    // The new object starts with refs at 0. Until a handle adopts it nobody will free it, and both
    // logs must outlive it because every add_ref, release and clone writes to them.
    return new counting_container(log, clone_log);
  }

  void reserved_1() override {}
  void reserved_2() override {}
  void reserved_3() override {}

  void add_ref() override {
    ++log->add_ref;
    ++refs;
  }

  bool release() override {
    ++log->release;
    // With no reference left to drop, the call is recorded and refs stays at 0 instead of going
    // negative. TearDown then fails on the changed released_unowned.
    if (refs <= 0) {
      ++released_unowned;  // a release without a matching reference
      return false;
    }
    // Going from 2 to 1 returns false and keeps the object; going from 1 to 0 falls through to the
    // delete.
    if (--refs > 0) return false;
    // No member may be touched after this. The log entry was made earlier and lives outside the
    // object, so tests can still read it once the container is gone.
    delete this;
    return true;
  }

  refcount_ptr<error_info_container> clone() const override {
    ++log->clone;
    refcount_ptr<error_info_container> copy;
    // The clone gets clone_log for both roles, so a clone of a clone logs there as well. adopt
    // gives it its first reference. Returning copy may or may not be elided, so the calls in
    // clone_log can vary; tests check references() on a clone instead.
    copy.adopt(new counting_container(clone_log, clone_log));
    return copy;
  }

  int references() const { return refs; }

  static int live() { return live_count; }
  static int unowned_releases() { return released_unowned; }

 private:
  counting_container(container_log* l, container_log* c)
      : log(l), clone_log(c) {
    ++live_count;
  }
  ~counting_container() { --live_count; }

  container_log* log;
  container_log* clone_log;
  int refs = 0;

  // Kept outside any instance, so a leaked container still shows after all pointers to it are
  // lost.
  static inline int live_count = 0;
  static inline int released_unowned = 0;
};

counting_container* as_counting(error_info_container* c) {
  // An unchecked downcast, valid because every container attached in these tests is a
  // counting_container and its clone() makes another one.
  return static_cast<counting_container*>(c);
}

// Every test ends with as many containers and E objects alive as it began
// with: none leaked, none ended twice.
class ExceptionInfo : public ::testing::Test {
 protected:
  // The counters are static and carry over from earlier tests. Taking baselines keeps a leak in
  // one test from failing the ones after it.
  void SetUp() override {
    containers_before = counting_container::live();
    unowned_before = counting_container::unowned_releases();
    errors_before = runtime_derived::live;
  }
  void TearDown() override {
    // TearDown runs after the test body has returned, so its local handles and exceptions have
    // already ended. A count above the baseline means a leak, one below it an object ended too
    // often.
    EXPECT_EQ(counting_container::live(), containers_before)
        << "containers leaked or freed twice";
    EXPECT_EQ(counting_container::unowned_releases(), unowned_before);
    EXPECT_EQ(runtime_derived::live, errors_before)
        << "E parts leaked or ended twice";
  }

  // Attaches a new container, logging to log, to x.
  counting_container* attach(zarvo::exception& x, container_log& log) {
    // The container's clones log to the fixture's cloned, which keeps log limited to calls on this
    // one container.
    counting_container* c = counting_container::make(&log, &cloned);
    // adopt adds the first reference, so log gains one add_ref here, and x drops whatever
    // container it held. The returned pointer owns nothing and dangles once the last holder lets
    // go.
    x.info.adopt(c);
    return c;
  }

  int live_containers() const {
    return counting_container::live() - containers_before;
  }

  // Being fixture members, both logs outlive the locals of a test body, whose destructors still
  // log their releases.
  container_log original;
  container_log cloned;
  int containers_before = 0;
  int unowned_before = 0;
  int errors_before = 0;
};

// ---------------------------------------------------------------------------
// The handle.

TEST_F(ExceptionInfo, EmptyHandlePointsAtNothingAndCallsNothing) {
  // There is no log to compare here: an empty handle that called add_ref or release would do so
  // through a null pointer.
  refcount_ptr<error_info_container> h;
  EXPECT_EQ(h.get(), nullptr);
  h.adopt(nullptr);
  EXPECT_EQ(h.get(), nullptr);
  refcount_ptr<error_info_container> copy(h);
  EXPECT_EQ(copy.get(), nullptr);
  copy = h;
  EXPECT_EQ(copy.get(), nullptr);
}

TEST_F(ExceptionInfo, CopyingAHandleAddsOneReferenceAndEndingItDropsOne) {
  refcount_ptr<error_info_container> h;
  counting_container* c = counting_container::make(&original, &cloned);
  h.adopt(c);
  // adopt takes a reference of its own; it does not take over one from the caller. The container
  // came with refs at 0 and now has 1.
  EXPECT_EQ(original, (container_log{1, 0, 0}));
  {
    refcount_ptr<error_info_container> copy(h);
    EXPECT_EQ(copy.get(), c);
    EXPECT_EQ(c->references(), 2);
  }
  // The adds come from adopt and from the copy, the release from the copy's end at the closing
  // brace.
  EXPECT_EQ(original, (container_log{2, 1, 0}));
  EXPECT_EQ(c->references(), 1);
}

// Whatever release returns, the assigned-to handle ends up empty.
TEST_F(ExceptionInfo, AssigningAnEmptyHandleReleasesOnce) {
  // The two rounds make release() answer differently: true when h is the last holder and the
  // container is deleted, false when other still holds it.
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "another handle shares the container"
                        : "last reference");
    // Declared ahead of the handles so that it is destroyed after them; their final release still
    // writes to it.
    container_log log;
    refcount_ptr<error_info_container> h;
    counting_container* c = counting_container::make(&log, &cloned);
    h.adopt(c);
    refcount_ptr<error_info_container> other;
    if (shared) other = h;
    // At this point log is {1, 0, 0}, or {2, 0, 0} when shared. The difference taken below leaves
    // out this setup.
    container_log const before = log;

    h = refcount_ptr<error_info_container>();

    EXPECT_EQ(log - before, (container_log{0, 1, 0}));
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_EQ(live_containers(), shared ? 1 : 0);
    // In the unshared round c already points at a deleted object, so it may be read only here.
    if (shared) {
      EXPECT_EQ(other.get(), c);
      EXPECT_EQ(c->references(), 1);
    }
  }
}

// With its only reference held by the handle, a release-then-add order
// would free the container and then touch it.
TEST_F(ExceptionInfo, TakingTheContainerAlreadyHeldKeepsItAlive) {
  // The lambdas capture nothing and so convert to plain function pointers, which lets one loop run
  // both operations through the same checks.
  struct operation {
    char const* name;
    void (*apply)(refcount_ptr<error_info_container>&);
  };
  operation const operations[] = {
      {"self-assignment",
       [](refcount_ptr<error_info_container>& h) {
         // alias names the same object as h, so source and target of the assignment are one
         // handle.
         refcount_ptr<error_info_container> const& alias = h;
         h = alias;
       }},
      {"adopt of its own pointer",
       [](refcount_ptr<error_info_container>& h) { h.adopt(h.get()); }},
  };
  for (operation const& op : operations) {
    SCOPED_TRACE(op.name);
    container_log log;
    refcount_ptr<error_info_container> h;
    counting_container* c = counting_container::make(&log, &cloned);
    h.adopt(c);

    op.apply(h);

    // This has to be an ASSERT, since the checks that follow read through c, which would dangle if
    // the container had been freed.
    ASSERT_EQ(live_containers(), 1) << "the container was freed";
    EXPECT_EQ(h.get(), c);
    EXPECT_EQ(c->references(), 1);
    // One add from the first adopt, then one add and one release from the operation. The totals
    // would be the same in either order; it is the live check that tells them apart: 1, 2, 1 keeps
    // the container, while 1, 0 deletes it.
    EXPECT_EQ(log, (container_log{2, 1, 0}));
  }
}

TEST_F(ExceptionInfo, AdoptingAnotherContainerSwapsReferences) {
  container_log first_log, second_log;
  refcount_ptr<error_info_container> h;
  h.adopt(counting_container::make(&first_log, &cloned));
  // second has no reference until h adopts it on the next step, so nothing may return early in
  // between or it would leak.
  counting_container* second = counting_container::make(&second_log, &cloned);

  h.adopt(second);

  EXPECT_EQ(h.get(), second);
  EXPECT_EQ(first_log, (container_log{1, 1, 0}));
  EXPECT_EQ(second_log, (container_log{1, 0, 0}));
  // The handle held the sole reference to the first container, so its release went from 1 to 0 and
  // deleted it. The first log stays readable because it is a local of the test.
  EXPECT_EQ(live_containers(), 1);
}

// ---------------------------------------------------------------------------
// The error-info base and copy_zarvo_exception.

TEST_F(ExceptionInfo, CopyingAnExceptionSharesItsContainerAndFields) {
  int marker = 0;
  {
    injected a{runtime_derived("a")};
    counting_container* c = attach(a, original);
    // The two pointers get different addresses, so a copy that swapped or duplicated the fields
    // would be noticed. The addresses are compared, not read through.
    a.aux_ptr_1 = &marker;
    a.aux_ptr_2 = &original;
    a.aux_int = 42;
    {
      injected b(a);
      EXPECT_EQ(b.info.get(), c);
      // attach made the first add_ref and copying a the second. A clone count of 0 shows that the
      // copy constructor shares the container, unlike copy_zarvo_exception.
      EXPECT_EQ(original, (container_log{2, 0, 0}));
      EXPECT_EQ(b.aux_ptr_1, &marker);
      EXPECT_EQ(b.aux_ptr_2, &original);
      EXPECT_EQ(b.aux_int, 42);
    }
    EXPECT_EQ(original, (container_log{2, 1, 0}));
    EXPECT_EQ(live_containers(), 1);
  }
  // Both exceptions are gone: b released at the inner brace, a at the outer one, and that second
  // release deleted the container.
  EXPECT_EQ(original, (container_log{2, 2, 0}));
}

TEST_F(ExceptionInfo, CopyZarvoExceptionGivesTheTargetAContainerOfItsOwn) {
  enum class target_state { empty, own_container, shares_source };
  struct copy_case {
    char const* name;
    bool source_has_container;
    target_state target;
    // Both expected logs cover the copy_zarvo_exception call alone, not the setup. When source and
    // target share, the target's release counts here: {0, 1, 1} is one clone of the container and
    // one release by the target.
    container_log source_ops;  // on the source's container
    container_log target_ops;  // on the target's own previous container
  };
  copy_case const cases[] = {
      {"no source container, empty target", false, target_state::empty, {}, {}},
      {"no source container, target with its own",
       false,
       target_state::own_container,
       {},
       {0, 1, 0}},
      {"source container, empty target",
       true,
       target_state::empty,
       {0, 0, 1},
       {}},
      {"source container, target with its own",
       true,
       target_state::own_container,
       {0, 0, 1},
       {0, 1, 0}},
      {"source container shared by the target",
       true,
       target_state::shares_source,
       {0, 1, 1},
       {}},
  };
  for (copy_case const& k : cases) {
    SCOPED_TRACE(k.name);
    int marker = 0;
    // Declared before a and b so that the logs are still there when those exceptions release their
    // containers.
    container_log source_log, target_log;

    injected b{runtime_derived("source")};
    counting_container* c =
        k.source_has_container ? attach(b, source_log) : nullptr;
    b.aux_ptr_1 = &marker;
    b.aux_ptr_2 = &source_log;
    b.aux_int = 7;

    // For the sharing case a is copy-constructed from b, which brings the source container to two
    // references and source_log to {2, 0, 0}. The call then leaves it at {2, 1, 1}, and the
    // difference is {0, 1, 1}.
    injected a = k.target == target_state::shares_source
                     ? injected(b)
                     : injected{runtime_derived("target")};
    if (k.target == target_state::own_container) attach(a, target_log);
    // The target's fields are set to values unlike the source's, so each one shows whether the
    // call overwrote it.
    a.aux_ptr_1 = nullptr;
    a.aux_ptr_2 = &target_log;
    a.aux_int = -5;
    container_log const source_before = source_log;
    container_log const target_before = target_log;

    // The first argument is the target, the second the source.
    zarvo::exception_detail::copy_zarvo_exception(&a, &b);

    EXPECT_EQ(source_log - source_before, k.source_ops);
    EXPECT_EQ(target_log - target_before, k.target_ops);
    if (k.source_has_container) {
      // The next checks read through this pointer, so a null must end the test here.
      ASSERT_NE(a.info.get(), nullptr);
      EXPECT_NE(a.info.get(), c)
          << "the target must not share the source's container";
      EXPECT_EQ(as_counting(a.info.get())->references(), 1)
          << "the target is its only holder";
      // In the sharing case this fell from two to one when the target moved to its clone; in the
      // others it was one all along.
      EXPECT_EQ(c->references(), 1);
    } else {
      EXPECT_EQ(a.info.get(), nullptr);
    }
    // With a source container, that one and the target's clone are alive. Without one the target
    // ends up empty, and a container it held before has been freed, hence 0.
    EXPECT_EQ(live_containers(), k.source_has_container ? 2 : 0);
    EXPECT_EQ(a.aux_ptr_1, &marker);
    EXPECT_EQ(a.aux_ptr_2, &source_log);
    EXPECT_EQ(a.aux_int, 7);
    // The source is never changed.
    EXPECT_EQ(b.info.get(), c);
    EXPECT_EQ(b.aux_ptr_1, &marker);
    EXPECT_EQ(b.aux_ptr_2, &source_log);
    EXPECT_EQ(b.aux_int, 7);
  }
}

// ---------------------------------------------------------------------------
// throw_exception, clone() and rethrow().

template <class E>
void expect_thrown_with_default_error_info(E const& e) {
  // Set right after the call, so it turns true only if throw_exception returns normally.
  bool reached = false;
  std::exception_ptr thrown = capture([&] {
    zarvo::throw_exception(e);
    reached = true;
  });
  EXPECT_FALSE(reached) << "throw_exception returned";
  // A failed ASSERT leaves this helper, not the calling test, which goes on to its next block.
  ASSERT_TRUE(thrown);
  zarvo::exception const& x = object_in<zarvo::exception>(thrown);
  EXPECT_EQ(x.info.get(), nullptr);
  EXPECT_EQ(x.aux_ptr_1, nullptr);
  EXPECT_EQ(x.aux_ptr_2, nullptr);
  // The default for aux_int is -1, so a field left at zero would fail here.
  EXPECT_EQ(x.aux_int, -1);
}

TEST_F(ExceptionInfo, ThrowExceptionThrowsWithNoErrorInfo) {
  {
    SCOPED_TRACE("runtime_derived");
    expect_thrown_with_default_error_info(runtime_derived("r"));
  }
  {
    SCOPED_TRACE("direct_derived");
    expect_thrown_with_default_error_info(direct_derived());
  }
}

TEST_F(ExceptionInfo, CloneDeepCopiesTheContainerAndFields) {
  int marker = 0;
  std::exception_ptr thrown =
      capture([] { zarvo::throw_exception(runtime_derived("r")); });
  zarvo::exception& x = object_in<zarvo::exception>(thrown);
  counting_container* c = attach(x, original);
  x.aux_ptr_1 = &marker;
  x.aux_int = 9;
  // attach has already logged one add_ref; the snapshot keeps it out of the clone() counts.
  container_log const before = original;
  {
    // clone() returns a raw pointer that the caller must delete. The unique_ptr does so through
    // clone_base, which relies on that base having a virtual destructor.
    std::unique_ptr<clone_base> copy(object_in<clone_base>(thrown).clone());

    // One reference while the copy's E part shares C, dropped when the copy
    // takes its clone instead.
    EXPECT_EQ(original - before, (container_log{1, 1, 1}));
    // The static type clone_base does not lead to the error-info base, so the cast searches the
    // complete object. A null result would mean the clone has lost its zarvo::exception part.
    auto* copy_info = dynamic_cast<zarvo::exception*>(copy.get());
    ASSERT_NE(copy_info, nullptr);
    ASSERT_NE(copy_info->info.get(), nullptr);
    EXPECT_NE(copy_info->info.get(), c);
    EXPECT_EQ(as_counting(copy_info->info.get())->references(), 1);
    EXPECT_EQ(c->references(), 1);
    EXPECT_EQ(copy_info->aux_ptr_1, &marker);
    // Left unset on the original above, so the clone has to show the default null.
    EXPECT_EQ(copy_info->aux_ptr_2, nullptr);
    EXPECT_EQ(copy_info->aux_int, 9);
    EXPECT_EQ(live_containers(), 2);
  }
  // Deleting through clone_base ended the copy's container with it.
  EXPECT_EQ(live_containers(), 1);
  EXPECT_EQ(x.info.get(), c);
  EXPECT_EQ(x.aux_int, 9);
}

TEST_F(ExceptionInfo, RethrowSharesTheContainer) {
  std::exception_ptr thrown =
      capture([] { zarvo::throw_exception(runtime_derived("r")); });
  zarvo::exception& x = object_in<zarvo::exception>(thrown);
  counting_container* c = attach(x, original);
  x.aux_int = 3;
  container_log const before = original;

  std::exception_ptr again =
      capture([&] { object_in<clone_base>(thrown).rethrow(); });

  ASSERT_TRUE(again);
  // One more reference and no clone: rethrow() throws a copy that shares the container, where
  // clone() gives its copy a separate one.
  EXPECT_EQ(original - before, (container_log{1, 0, 0}));
  zarvo::exception const& y = object_in<zarvo::exception>(again);
  EXPECT_NE(&y, &x);
  EXPECT_EQ(y.info.get(), c);
  EXPECT_EQ(y.aux_int, 3);
  EXPECT_EQ(c->references(), 2);

  // Dropping the last exception_ptr to the second object destroys it and releases its reference,
  // taking the count from 2 to 1. After this y dangles.
  again = nullptr;
  EXPECT_EQ(original - before, (container_log{1, 1, 0}));
  EXPECT_EQ(c->references(), 1);
}

// The three objects a handler can meet for one E.
struct origins {
  // The first two are exception objects kept alive by their pointers. The third is an ordinary
  // heap object that was not thrown, so it is tested by cast instead of by a handler.
  std::exception_ptr thrown;
  std::exception_ptr rethrown;
  std::unique_ptr<clone_base> cloned;
};

template <class E>
origins make_origins(E const& e) {
  origins o;
  // This step must come first, as both other objects are made from the one it stores.
  o.thrown = capture([&] { zarvo::throw_exception(e); });
  o.rethrown = capture([&] { object_in<clone_base>(o.thrown).rethrow(); });
  o.cloned.reset(object_in<clone_base>(o.thrown).clone());
  return o;
}

// Whether a handler for H catches the object ep holds.
template <class H>
bool caught_as(std::exception_ptr const& ep) {
  // The language's own handler matching gives the answer: H is tried first and everything else
  // falls to the catch-all. A base that occurs twice in an object is ambiguous and does not match.
  // ep must not be null.
  try {
    std::rethrow_exception(ep);
  } catch (H const&) {
    return true;
  } catch (...) {
    return false;
  }
}

// Holds the two tests for one handler type as plain function pointers, so that different types H
// can fill rows of the same table.
struct handler {
  bool (*catches)(std::exception_ptr const&);
  bool (*is_a)(clone_base const*);
};

template <class H>
handler handler_for() {
  return {&caught_as<H>, [](clone_base const* x) {
            // The cast follows the same idea as a handler: it yields null when H is not an
            // unambiguous public base of the object or its own type. A null x also gives false.
            return dynamic_cast<H const*>(x) != nullptr;
          }};
}

TEST_F(ExceptionInfo, WhichHandlersMatchThrownRethrownAndClonedObjects) {
  origins const rt = make_origins(runtime_derived("runtime_derived"));
  origins const dd = make_origins(direct_derived());
  using rt_injected = error_info_injector<runtime_derived>;
  using dd_injected = error_info_injector<direct_derived>;

  struct catch_case {
    char const* handler_name;
    // Points at rt or dd; the loop compares this address to choose the name it prints.
    origins const* of;
    handler h;
    bool thrown;
    bool rethrown;
    bool cloned;
  };
  // In the rows for the object's own E, only wrapexcept differs by origin. rethrow() and clone()
  // build a clone_impl, the base of wrapexcept, so a wrapexcept handler matches just the first
  // throw. The rows naming the other E, or an unrelated standard type, expect false throughout.
  catch_case const cases[] = {
      {"wrapexcept<runtime_derived>", &rt,
       handler_for<wrapexcept<runtime_derived>>(), true, false, false},
      {"clone_impl<error_info_injector<runtime_derived>>", &rt,
       handler_for<clone_impl<rt_injected>>(), true, true, true},
      {"error_info_injector<runtime_derived>", &rt, handler_for<rt_injected>(),
       true, true, true},
      {"runtime_derived", &rt, handler_for<runtime_derived>(), true, true,
       true},
      {"std::runtime_error", &rt, handler_for<std::runtime_error>(), true, true,
       true},
      {"std::exception", &rt, handler_for<std::exception>(), true, true, true},
      {"zarvo::exception", &rt, handler_for<zarvo::exception>(), true, true,
       true},
      {"clone_base", &rt, handler_for<clone_base>(), true, true, true},
      {"std::logic_error", &rt, handler_for<std::logic_error>(), false, false,
       false},
      {"wrapexcept<direct_derived>", &rt,
       handler_for<wrapexcept<direct_derived>>(), false, false, false},
      {"error_info_injector<direct_derived>", &rt, handler_for<dd_injected>(),
       false, false, false},

      {"wrapexcept<direct_derived>", &dd,
       handler_for<wrapexcept<direct_derived>>(), true, false, false},
      {"clone_impl<error_info_injector<direct_derived>>", &dd,
       handler_for<clone_impl<dd_injected>>(), true, true, true},
      {"error_info_injector<direct_derived>", &dd, handler_for<dd_injected>(),
       true, true, true},
      {"direct_derived", &dd, handler_for<direct_derived>(), true, true, true},
      {"std::exception", &dd, handler_for<std::exception>(), true, true, true},
      {"zarvo::exception", &dd, handler_for<zarvo::exception>(), true, true,
       true},
      {"clone_base", &dd, handler_for<clone_base>(), true, true, true},
      {"std::runtime_error", &dd, handler_for<std::runtime_error>(), false,
       false, false},
      {"wrapexcept<runtime_derived>", &dd,
       handler_for<wrapexcept<runtime_derived>>(), false, false, false},
      {"clone_impl<error_info_injector<runtime_derived>>", &dd,
       handler_for<clone_impl<rt_injected>>(), false, false, false},
  };
  for (catch_case const& k : cases) {
    SCOPED_TRACE(
        std::string(k.of == &rt ? "runtime_derived" : "direct_derived") +
        " caught as " + k.handler_name);
    EXPECT_EQ(k.h.catches(k.of->thrown), k.thrown)
        << "thrown by throw_exception";
    EXPECT_EQ(k.h.catches(k.of->rethrown), k.rethrown) << "thrown by rethrow()";
    EXPECT_EQ(k.h.is_a(k.of->cloned.get()), k.cloned) << "made by clone()";
  }
}

// Each copy is exactly the type named, keeps E's value, and, for the
// runtime_derived objects, one E part each (the fixture counts them).
TEST_F(ExceptionInfo, CopiesHaveTheExpectedDynamicTypeAndValue) {
  origins const o = make_origins(runtime_derived("the text"));
  clone_base const* objects[] = {&object_in<clone_base>(o.thrown),
                                 &object_in<clone_base>(o.rethrown),
                                 o.cloned.get()};
  std::type_info const* types[] = {&typeid(wrapexcept<runtime_derived>),
                                   &typeid(clone_impl<injected>),
                                   &typeid(clone_impl<injected>)};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // typeid on a polymorphic object gives its exact dynamic type. A handler would not do here, as
    // it also accepts a derived type: wrapexcept would pass as clone_impl.
    EXPECT_EQ(typeid(*objects[i]), *types[i]);
    auto* e = dynamic_cast<std::exception const*>(objects[i]);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->what(), "the text");
  }
  // The temporary passed to make_origins ended with its statement, so what remains is one E part
  // in each of the thrown, rethrown and cloned objects.
  EXPECT_EQ(runtime_derived::live - errors_before, 3);
}

// ---------------------------------------------------------------------------
// Exception types the library itself never throws.

// An E that already has the error-info base is thrown with it, not with a
// second one, so that a handler for zarvo::exception still matches; its
// information is copied as a clone, as any copy's is.
TEST_F(ExceptionInfo, AnExceptionWithErrorInfoKeepsACloneOfIt) {
  carries_info e("carries");
  counting_container* c = attach(e, original);
  e.aux_int = 11;

  std::exception_ptr thrown = capture([&] { zarvo::throw_exception(e); });

  EXPECT_TRUE(caught_as<wrapexcept<carries_info>>(thrown));
  EXPECT_TRUE(caught_as<carries_info>(thrown));
  zarvo::exception const& x = object_in<zarvo::exception>(thrown);
  ASSERT_NE(x.info.get(), nullptr);
  EXPECT_NE(x.info.get(), c);
  // Whatever copies were made on the way to the throw have let go: the thrown object alone holds
  // the clone, and e alone holds c.
  EXPECT_EQ(as_counting(x.info.get())->references(), 1);
  EXPECT_EQ(x.aux_int, 11);
  EXPECT_EQ(c->references(), 1);
  // e is still in scope with its container, and the thrown object has the clone.
  EXPECT_EQ(live_containers(), 2);
}

TEST_F(ExceptionInfo, AnInjectorIsThrownAsTheWrapperOfItsException) {
  std::exception_ptr thrown = capture([] {
    // enable_error_info yields an error_info_injector<runtime_derived>. The injector is taken off
    // before the wrapper is chosen, so the result is not a wrapexcept around an injector.
    zarvo::throw_exception(zarvo::enable_error_info(runtime_derived("r")));
  });
  clone_base const& x = object_in<clone_base>(thrown);
  EXPECT_EQ(typeid(x), typeid(wrapexcept<runtime_derived>));
}

TEST_F(ExceptionInfo, EnableErrorInfoAddsDefaultErrorInfo) {
  runtime_derived const e("plain");
  // x holds its own copy of e, so two runtime_derived objects are alive until the test ends.
  injected const x = zarvo::enable_error_info(e);
  EXPECT_STREQ(x.what(), "plain");
  EXPECT_EQ(x.info.get(), nullptr);
  EXPECT_EQ(x.aux_ptr_1, nullptr);
  EXPECT_EQ(x.aux_ptr_2, nullptr);
  EXPECT_EQ(x.aux_int, -1);
}

// ---------------------------------------------------------------------------
// Compile-time shape.

using zarvo::exception_detail::enable_error_info_return_type;
using zarvo::exception_detail::remove_error_info_injector;

static_assert(std::is_same<enable_error_info_return_type<runtime_derived>::type,
                           injected>::value);
// Adding error info twice changes nothing: an injector is not wrapped in another, and a type that
// has the base by itself is returned as it is.
static_assert(std::is_same<enable_error_info_return_type<injected>::type,
                           injected>::value);
static_assert(std::is_same<enable_error_info_return_type<carries_info>::type,
                           carries_info>::value);
static_assert(std::is_same<remove_error_info_injector<runtime_derived>::type,
                           runtime_derived>::value);
// Peels off the injector; a type without one, as in the assertion above, passes through unchanged.
static_assert(std::is_same<remove_error_info_injector<injected>::type,
                           runtime_derived>::value);
// declval is used in an unevaluated operand, so no exception is built; only the return type of
// enable_both is checked.
static_assert(std::is_same<decltype(zarvo::exception_detail::enable_both(
                               std::declval<runtime_derived const&>())),
                           wrapexcept<runtime_derived>>::value);
static_assert(std::is_same<decltype(zarvo::exception_detail::enable_both(
                               std::declval<injected const&>())),
                           wrapexcept<runtime_derived>>::value);
// This relation is what lets a handler for clone_impl catch the object throw_exception throws.
static_assert(
    std::is_base_of<clone_impl<injected>, wrapexcept<runtime_derived>>::value);
// Abstract types cannot be created on their own, so these three exist only as bases of a concrete
// type.
static_assert(std::is_abstract<zarvo::exception>::value);
static_assert(std::is_abstract<clone_base>::value);
static_assert(std::is_abstract<error_info_container>::value);

// throw_exception accepts only exceptions that derive publicly from
// std::exception; its first step is this call.
template <class E, class = void>
struct accepted : std::false_type {};
// Chosen when the call compiles for E. If it does not, substitution fails quietly and the primary
// template answers false. The error must arise in the call itself; one inside the function's body
// would stop compilation instead.
template <class E>
struct accepted<
    E, std::void_t<decltype(zarvo::throw_exception_assert_compatibility(
           std::declval<E const&>()))>> : std::true_type {};

struct not_an_exception {};
// The conversion to std::exception exists but is inaccessible. Access is checked during
// substitution, so this gives false and not a hard error.
struct privately_an_exception : private std::exception {};

static_assert(accepted<runtime_derived>::value);
static_assert(accepted<direct_derived>::value);
static_assert(!accepted<not_an_exception>::value);
static_assert(!accepted<int>::value);
static_assert(!accepted<privately_an_exception>::value);

}  // namespace
