#pragma once

#include <windows.h>

namespace rivo::win32 {

// A library of the system, from the system folder only: a library of the same name lying in the
// program's folder (a downloads folder may hold anything) is never loaded in its place.
inline HMODULE LoadSystemLibrary(const wchar_t* name) {
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// Points `f` at the export `name` of `module`: nullptr when the module is missing or has no such
// export.
template <typename F>
void BindExport(HMODULE module, const char* name, F& f) {
  // GetProcAddress hands back a generic pointer; the export's real type is F.
  f = module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace rivo::win32
