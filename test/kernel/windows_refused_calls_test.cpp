// The real library when Windows refuses the calls behind its clocks, as a
// sandbox or an API hook can: each case points the DLL's own import of the
// call at a stand-in that fails with a given GetLastError(), or reports
// success having written nothing, and puts the import back afterwards. What
// the clock reports is read through the DLL's entry points, and what it
// throws is caught here, across the DLL's boundary.
#include <zarvo/exception/exception.hpp>
#include <zarvo/orvel.hpp>
#include <zarvo/throw_exception.hpp>

#include "support/refusable_clocks.hpp"
#include "support/windows_system.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace orvel = zarvo::orvel;
using zarvo::system::error_code;
using zarvo::system::system_error;

namespace {

// How the stand-ins answer: fail with the code, or return success having
// written nothing.
struct answer {
  bool fail;
  DWORD error;
};
answer current = {true, ERROR_SUCCESS};

BOOL WINAPI counter_frequency(LARGE_INTEGER*) {
  SetLastError(current.error);
  return current.fail ? FALSE : TRUE;
}

BOOL WINAPI counter(LARGE_INTEGER*) {
  SetLastError(current.error);
  return current.fail ? FALSE : TRUE;
}

BOOL WINAPI times_of(HANDLE, FILETIME*, FILETIME*, FILETIME*, FILETIME*) {
  SetLastError(current.error);
  return current.fail ? FALSE : TRUE;
}

// Has no failure to report: it can only leave its record unwritten.
void WINAPI calendar_time(FILETIME*) {}

// While it lives, the DLL's import of function calls replacement.
class import_patch {
 public:
  import_patch(char const* function, void* replacement) {
    HMODULE const dll = GetModuleHandleW(L"zarvo_orvel.dll");
    if (dll == nullptr) return;
    unsigned char* const base = reinterpret_cast<unsigned char*>(dll);
    IMAGE_NT_HEADERS const* const nt = reinterpret_cast<IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    IMAGE_DATA_DIRECTORY const& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (IMAGE_IMPORT_DESCRIPTOR const* d =
             reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base +
                                                        imports.VirtualAddress);
         d->Name != 0 && slot_ == nullptr; ++d) {
      IMAGE_THUNK_DATA const* names =
          reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
      IMAGE_THUNK_DATA* slots =
          reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
      for (; names->u1.AddressOfData != 0; ++names, ++slots) {
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        IMAGE_IMPORT_BY_NAME const* const by_name =
            reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base +
                                                    names->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<char const*>(by_name->Name),
                        function) == 0) {
          slot_ = &slots->u1.Function;
          break;
        }
      }
    }
    if (slot_ != nullptr) {
      saved_ = *slot_;
      write(reinterpret_cast<ULONGLONG>(replacement));
    }
  }
  ~import_patch() {
    if (slot_ != nullptr) write(saved_);
  }
  import_patch(import_patch const&) = delete;
  import_patch& operator=(import_patch const&) = delete;

  bool patched() const { return slot_ != nullptr; }

 private:
  void write(ULONGLONG value) {
    DWORD old;
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &old);
    *slot_ = value;
    VirtualProtect(slot_, sizeof *slot_, old, &old);
  }

  ULONGLONG* slot_ = nullptr;
  ULONGLONG saved_ = 0;
};

template <class F>
void* address_of(F* f) {
  return reinterpret_cast<void*>(f);
}

using zarvo_test::check_refused;
using zarvo_test::refusable_clock;
refusable_clock const& thread_clock = zarvo_test::thread_clocks[0];
refusable_clock const& steady_clock = zarvo_test::steady_clocks[0];
refusable_clock const& system_clock = zarvo_test::system_clocks[0];

// The answers a refusal can give, and the failure value a clock that reports
// the call's errno must show for each: the layer's mapping, and EINVAL for a
// failure without a code and for a success that wrote nothing.
struct refusal {
  answer given;
  int expected;
};

refusal const refusals[] = {
    {{true, ERROR_ACCESS_DENIED}, EACCES},
    {{true, ERROR_INVALID_PARAMETER}, EINVAL},
    {{true, ERROR_NOT_SUPPORTED}, ENOSYS},
    {{true, ERROR_NOT_ENOUGH_MEMORY}, ENOMEM},
    {{true, ERROR_SUCCESS}, EINVAL},
    {{false, ERROR_SUCCESS}, EINVAL},
};

std::string describe(refusable_clock const& c, refusal const& r) {
  return std::string(c.text) +
         (r.given.fail ? " refused with error " + std::to_string(r.given.error)
                       : " answered with nothing written");
}

void expect_refusals(char const* function, void* replacement,
                     refusable_clock const* clocks, std::size_t count,
                     bool maps_error) {
  for (std::size_t i = 0; i < count; ++i) {
    for (refusal const& r : refusals) {
      SCOPED_TRACE(describe(clocks[i], r));
      current = r.given;
      import_patch const patch(function, replacement);
      ASSERT_TRUE(patch.patched()) << "the DLL does not import " << function;
      EXPECT_EQ(check_refused(clocks[i], maps_error ? r.expected : EINVAL), "");
    }
  }
}

}  // namespace

TEST(WindowsRefusedCalls, RefusedProcessTimesIsAFailureOfEveryProcessClock) {
  expect_refusals("GetProcessTimes", address_of(&times_of),
                  zarvo_test::process_clocks, 4, true);
}

// The thread clock reports every failure of the thread query as EINVAL.
TEST(WindowsRefusedCalls, RefusedThreadTimesIsAThreadClockFailure) {
  expect_refusals("GetThreadTimes", address_of(&times_of), &thread_clock, 1,
                  false);
}

// The timebase query, made before every tick read, reads the frequency and
// the counter, so either refusal is the steady clock's failure.
TEST(WindowsRefusedCalls, RefusedCounterIsASteadyClockFailure) {
  expect_refusals("QueryPerformanceFrequency", address_of(&counter_frequency),
                  &steady_clock, 1, true);
  expect_refusals("QueryPerformanceCounter", address_of(&counter),
                  &steady_clock, 1, true);
}

// The precise calendar time has no failure to report; one that writes
// nothing is a failure all the same, whatever errno held before.
TEST(WindowsRefusedCalls, UnwrittenCalendarTimeIsASystemClockFailure) {
  import_patch const patch("GetSystemTimePreciseAsFileTime",
                           address_of(&calendar_time));
  ASSERT_TRUE(patch.patched());
  errno = ENOENT;
  EXPECT_EQ(check_refused(system_clock, EINVAL), "");
}

// Readings made before the refusal are Windows'; the first one after it is
// a reported failure, never a count that went backwards.
TEST(WindowsRefusedCalls, SteadyClockDoesNotGoBackwardsSilently) {
  error_code ec;
  long long const before =
      orvel::steady_clock::now(ec).time_since_epoch().count();
  ASSERT_FALSE(ec.failed());
  ASSERT_GT(before, 0);
  current = {true, ERROR_ACCESS_DENIED};
  import_patch const patch("QueryPerformanceCounter", address_of(&counter));
  ASSERT_TRUE(patch.patched());
  long long const after =
      orvel::steady_clock::now(ec).time_since_epoch().count();
  EXPECT_TRUE(ec.failed());
  EXPECT_EQ(ec.value(), EACCES);
  EXPECT_EQ(after, 0);
}

// What the DLL throws is caught here as each of the classes whose type
// identities it exports, and clones and rethrows as itself.
TEST(WindowsRefusedCalls, AThrownFailureCrossesTheDllAsEachOfItsClasses) {
  current = {true, ERROR_ACCESS_DENIED};
  import_patch const patch("GetProcessTimes", address_of(&times_of));
  ASSERT_TRUE(patch.patched());
  auto const read = [] {
    (void)orvel::process_cpu_clock::now(zarvo::throws());
  };
  EXPECT_THROW(read(), system_error);
  EXPECT_THROW(read(), std::runtime_error);
  EXPECT_THROW(read(), zarvo::exception);
  try {
    read();
    ADD_FAILURE() << "did not throw";
  } catch (zarvo::exception_detail::clone_base const& e) {
    std::unique_ptr<zarvo::exception_detail::clone_base> const copy(e.clone());
    try {
      copy->rethrow();
    } catch (system_error const& again) {
      EXPECT_EQ(again.code().value(), EACCES);
      EXPECT_EQ(std::strncmp(again.what(), "orvel::process_clock: ", 22), 0);
    }
  }
}

#ifndef NDEBUG
// With assertions on, the no-argument form stops on the internal-error
// check rather than return a reading nobody made.
TEST(WindowsRefusedCallsDeathTest, NoArgumentFormsStopWithAssertionsOn) {
  current = {true, ERROR_ACCESS_DENIED};
  EXPECT_DEATH(
      {
        import_patch const patch("GetProcessTimes", address_of(&times_of));
        (void)zarvo_test::process_clocks[3].zero_without_ec();
      },
      "Internal Error");
  EXPECT_DEATH(
      {
        import_patch const patch("GetThreadTimes", address_of(&times_of));
        (void)thread_clock.zero_without_ec();
      },
      "Internal Error");
  EXPECT_DEATH(
      {
        import_patch const patch("QueryPerformanceFrequency",
                                 address_of(&counter_frequency));
        (void)steady_clock.zero_without_ec();
      },
      "Internal Error");
  EXPECT_DEATH(
      {
        import_patch const patch("GetSystemTimePreciseAsFileTime",
                                 address_of(&calendar_time));
        (void)system_clock.zero_without_ec();
      },
      "Internal Error");
}
#endif
