/*
 * Looks up GetDpiForWindow and AdjustWindowRectExForDpi in user32 once, and falls back where
 * either is missing or fails: to the caller's fallback DPI for the window, or to
 * AdjustWindowRectEx, which knows only the system's DPI.
 */
#include "platform/win32/window_dpi.h"

#include "platform/win32/library_exports.h"

namespace rivo::win32 {

namespace {

struct DpiCalls {
  decltype(&::GetDpiForWindow) dpi_for_window = nullptr;
  decltype(&::AdjustWindowRectExForDpi) adjust_for_dpi = nullptr;
};

const DpiCalls& Calls() {
  // Bound once, on first use, as a static local.
  static const DpiCalls calls = [] {
    DpiCalls c;
    // user32 is loaded with the program already.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    BindExport(user32, "GetDpiForWindow", c.dpi_for_window);
    BindExport(user32, "AdjustWindowRectExForDpi", c.adjust_for_dpi);
    return c;
  }();
  return calls;
}

}  // namespace

UINT DpiOfWindow(HWND hwnd, UINT fallback) {
  UINT dpi = Calls().dpi_for_window && hwnd ? Calls().dpi_for_window(hwnd) : 0;
  return dpi > 0 ? dpi : fallback;
}

RECT FrameAtDpi(DWORD style, DWORD ex_style, UINT dpi) {
  RECT r{0, 0, 0, 0};
  if (!Calls().adjust_for_dpi || !Calls().adjust_for_dpi(&r, style, FALSE, ex_style, dpi)) {
    // Zeroed again, whatever the failed call left in it.
    r = {0, 0, 0, 0};
    AdjustWindowRectEx(&r, style, FALSE, ex_style);
  }
  return r;
}

}  // namespace rivo::win32
