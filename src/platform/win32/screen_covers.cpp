/*
 * Covers every monitor that does not overlap the form's primary rectangle with a black topmost
 * popup that is never activated, and passes mouse and key input on a cover to the form. Follow
 * matches the covers to a monitor list such as Monitors returns: surplus covers are destroyed,
 * kept ones moved, missing ones created. Each cover keeps the form's handle from its creation
 * parameters, and CoverProc sends input there with mouse positions mapped into the form's client
 * coordinates.
 */
#include "platform/win32/screen_covers.h"

#include <windowsx.h>

namespace rivo::win32 {

namespace {

constexpr const wchar_t* kCoverClass = L"RivoCover";

bool Overlap(const RECT& a, const RECT& b) {
  RECT both{};
  return IntersectRect(&both, &a, &b) != 0;
}

// Receives each monitor's rectangle in virtual-screen coordinates; returning TRUE continues the
// enumeration.
BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM list) {
  reinterpret_cast<std::vector<RECT>*>(list)->push_back(*rect);
  return TRUE;
}

}  // namespace

ScreenCovers::ScreenCovers(HWND form) : form_(form) {
  // The class is registered once per process, on the first construction; a failure is not
  // reported, and cover creation then fails and is skipped.
  static const bool registered = [] {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = CoverProc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    c.lpszClassName = kCoverClass;
    return RegisterClassExW(&c) != 0;
  }();
  (void)registered;
}

ScreenCovers::~ScreenCovers() {
  // Gone already when the form's window went first: then this fails harmlessly.
  for (HWND cover : covers_) DestroyWindow(cover);
}

std::vector<RECT> ScreenCovers::Monitors() {
  std::vector<RECT> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

void ScreenCovers::Follow(const RECT& primary, const std::vector<RECT>& monitors) {
  std::vector<RECT> wanted;
  for (const RECT& m : monitors) {
    // Any monitor sharing area with the primary rectangle, and any empty one, gets no cover.
    if (!Overlap(m, primary) && !IsRectEmpty(&m)) wanted.push_back(m);
  }
  while (covers_.size() > wanted.size()) {
    DestroyWindow(covers_.back());
    covers_.pop_back();
  }
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const RECT& r = wanted[i];
    if (i < covers_.size()) {
      // Kept covers are reused in order, so cover i may move to another monitor; HWND_TOPMOST is
      // asserted again each time.
      SetWindowPos(covers_[i], HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOACTIVATE);
      continue;
    }
    // Never activated, so that the keyboard stays with the form (or the dialog above it).
    HWND cover =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kCoverClass, L"",
                        WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        GetWindow(form_, GW_OWNER), nullptr, GetModuleHandleW(nullptr), form_);
    // A failed creation leaves that monitor uncovered; a later Follow tries again.
    if (!cover) continue;
    ShowWindow(cover, SW_SHOWNA);
    covers_.push_back(cover);
  }
}

LRESULT CALLBACK ScreenCovers::CoverProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Storing the form's handle at WM_NCCREATE makes it available to every later message of the
  // cover.
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      auto form = reinterpret_cast<HWND>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      // While a dialog is modal to the form (the password prompt) the form takes no input, and
      // neither do its covers.
      if (!IsWindow(form) || !IsWindowEnabled(form)) {
        return DefWindowProcW(hwnd, msg, wparam, lparam);
      }
      // Key messages carry no position, so they go to the form unchanged.
      if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) return SendMessageW(form, msg, wparam, lparam);
      POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      // Maps from the cover's client coordinates to the form's: a click at (10,20) on a cover at
      // screen (1920,0) reaches a form at (0,0) as (1930,20), outside its window.
      MapWindowPoints(hwnd, form, &p, 1);
      return SendMessageW(form, msg, wparam, MAKELPARAM(p.x, p.y));
    }
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace rivo::win32
