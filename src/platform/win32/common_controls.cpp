/*
 * Forwards four comctl32.dll calls through pointers resolved once, on first use, with a fallback
 * when the library or an export is missing: Init reports false, the subclass calls return FALSE,
 * and DefSubclass hands the message to DefWindowProcW.
 */
#include "platform/win32/common_controls.h"

#include "platform/win32/library_exports.h"

namespace rivo::win32::common_controls {

namespace {

struct Library {
  decltype(&::InitCommonControlsEx) init = nullptr;
  decltype(&::SetWindowSubclass) set_subclass = nullptr;
  decltype(&::RemoveWindowSubclass) remove_subclass = nullptr;
  decltype(&::DefSubclassProc) def_subclass = nullptr;
};

// Loaded on the user-interface thread the first time it is asked for, and kept for the
// program's life like a static import would be.
const Library& Get() {
  // A function-local static is initialised once even if threads race to it, so a failed load is
  // remembered and never tried again.
  static const Library library = [] {
    Library l;
    HMODULE module = LoadSystemLibrary(L"comctl32.dll");
    if (!module) return l;
    BindExport(module, "InitCommonControlsEx", l.init);
    BindExport(module, "SetWindowSubclass", l.set_subclass);
    BindExport(module, "RemoveWindowSubclass", l.remove_subclass);
    BindExport(module, "DefSubclassProc", l.def_subclass);
    return l;
  }();
  return library;
}

}  // namespace

bool Init(DWORD classes) {
  // INITCOMMONCONTROLSEX takes its own size first, then the class flags to register.
  INITCOMMONCONTROLSEX icc{sizeof icc, classes};
  return Get().init && Get().init(&icc);
}

BOOL SetSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data) {
  return Get().set_subclass ? Get().set_subclass(hwnd, proc, id, data) : FALSE;
}

BOOL RemoveSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id) {
  return Get().remove_subclass ? Get().remove_subclass(hwnd, proc, id) : FALSE;
}

LRESULT DefSubclass(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return Get().def_subclass ? Get().def_subclass(hwnd, msg, wparam, lparam)
                            : DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace rivo::win32::common_controls
