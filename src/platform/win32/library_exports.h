#pragma once

#include <windows.h>

namespace rivo::win32 {

// Keeps the program's own folder and the current one out of the places the system looks for the
// libraries it loads for the process from here on (by the program or by a system component on
// its behalf): the system folder only, where the system can restrict its search so. Call first.
void RestrictLibrarySearch();

// Whether the system can restrict a library search to the system folder (SetDefaultDllDirectories
// and the LOAD_LIBRARY_SEARCH_ flags): Windows 8 and later, and Windows 7 with its update for it.
// Asked for at run time, so that the program also starts on a Windows 7 without it.
bool HasRestrictedLibrarySearch();

// A library of the system, from the system folder only: a library of the same name lying in the
// program's folder (a downloads folder may hold anything) is never loaded in its place. Without
// the restricted search it is loaded by its full path in the system folder.
HMODULE LoadSystemLibrary(const wchar_t* name);
// The same, told whether the restricted search is there (for the tests of both ways).
HMODULE LoadSystemLibrary(const wchar_t* name, bool restricted_search);

// Points `f` at the export `name` of `module`: nullptr when the module is missing or has no such
// export.
template <typename F>
void BindExport(HMODULE module, const char* name, F& f) {
  // GetProcAddress hands back a generic pointer; the export's real type is F.
  f = module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace rivo::win32
