#pragma once

#include <windows.h>

namespace rivo::win32 {

// Points `f` at the export `name` of `module`: nullptr when the module is missing or has no such
// export.
template <typename F>
void BindExport(HMODULE module, const char* name, F& f) {
  // GetProcAddress hands back a generic pointer; the export's real type is F.
  f = module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace rivo::win32
