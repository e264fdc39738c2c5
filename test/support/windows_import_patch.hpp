// test/support/windows_import_patch.hpp: a Win32 call answered by a
// stand-in, for the tests that show what the library or its layer does
// when Windows refuses a call or answers what a test cannot wait for. The
// module's own import of the call is pointed at the stand-in, in memory,
// for as long as the patch lives, as an API hook would do it.
#ifndef ZARVO_TEST_SUPPORT_WINDOWS_IMPORT_PATCH_HPP
#define ZARVO_TEST_SUPPORT_WINDOWS_IMPORT_PATCH_HPP

// <windows.h>, as every Windows test takes it.
#include "support/windows_system.hpp"

#include <cstring>

namespace zarvo_test {
namespace windows {

// While it lives, module's import of function calls replacement: by
// default the library's DLL, with nullptr the program itself (where a test
// compiles the layer in).
class import_patch {
 public:
  import_patch(char const* function, void* replacement,
               wchar_t const* module = L"zarvo_orvel.dll") {
    HMODULE const dll = GetModuleHandleW(module);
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

}  // namespace windows
}  // namespace zarvo_test

#endif  // ZARVO_TEST_SUPPORT_WINDOWS_IMPORT_PATCH_HPP
