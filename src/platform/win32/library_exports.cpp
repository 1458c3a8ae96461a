#include "platform/win32/library_exports.h"

#include <string>

namespace rivo::win32 {

namespace {

using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

SetDefaultDllDirectoriesFn SetDefaultDllDirectoriesEntry() {
  static const SetDefaultDllDirectoriesFn entry = [] {
    SetDefaultDllDirectoriesFn f = nullptr;
    BindExport(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories", f);
    return f;
  }();
  return entry;
}

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH] = L"";
  UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(folder, n) : std::wstring();
}

}  // namespace

bool HasRestrictedLibrarySearch() {
  return SetDefaultDllDirectoriesEntry() != nullptr;
}

void RestrictLibrarySearch() {
  if (SetDefaultDllDirectoriesFn restrict = SetDefaultDllDirectoriesEntry()) {
    restrict(LOAD_LIBRARY_SEARCH_SYSTEM32);
  } else {
    // What the older system offers: the current folder leaves the search. The program's own
    // folder stays in it, so the program's own loads name their libraries by full path.
    SetDllDirectoryW(L"");
  }
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
  return LoadSystemLibrary(name, HasRestrictedLibrarySearch());
}

HMODULE LoadSystemLibrary(const wchar_t* name, bool restricted_search) {
  if (restricted_search) return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  std::wstring folder = SystemFolder();
  if (folder.empty()) return nullptr;
  // The libraries it needs in turn are looked for beside it, in the system folder, first.
  return LoadLibraryExW((folder + L"\\" + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace rivo::win32
