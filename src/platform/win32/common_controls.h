#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

namespace rivo::win32 {

// The common controls library, loaded on first use rather than with the program: only forms with
// native controls (the settings dialog) need it, and loading it registers a score of window
// classes that would otherwise delay every start of the full-screen slideshow. The program's
// manifest still selects version 6 when it is loaded. Calls made while it cannot be loaded fail
// the way the library's own would (FALSE, or the default window procedure).
namespace common_controls {

// Loads the library once and registers the given control classes; false when that fails.
bool Init(DWORD classes);
BOOL SetSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data);
BOOL RemoveSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id);
LRESULT DefSubclass(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

}  // namespace common_controls

}  // namespace rivo::win32
