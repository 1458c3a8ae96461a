/*
 * Creates windows inside the test process for the saver to meet. PreviewHost is a captioned frame
 * with a child static control; the tests put that control's handle on a "/p" command line, and the
 * control's child windows show whether a preview was drawn into it. TopmostWindow is a topmost
 * popup that can claim the foreground, and DestroyedWindow returns a handle that no longer names a
 * window. The frame and the popup share one window class, registered on first use, whose procedure
 * is DefWindowProcW.
 */
#include "test_windows.h"

#include <stdexcept>

#include "desktop.h"

namespace rivo::e2e {

namespace {

constexpr const wchar_t* kFrameClass = L"RivoE2EPreviewFrame";

// The static flag keeps RegisterClassW to one call per process run.
void RegisterFrameClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  // A stock grey brush paints the background, and DefWindowProcW handles every message.
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kFrameClass;
  RegisterClassW(&window_class);
  registered = true;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM context) {
  reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  return TRUE;
}

}  // namespace

PreviewHost::PreviewHost() {
  RegisterFrameClass();
  frame_ = CreateWindowExW(0, kFrameClass, L"Display settings",
                           WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 320, 260,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // The host is kWidth×kHeight, placed 24 pixels in from the frame's client corner.
  host_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 24, 24,
                          kWidth, kHeight, frame_, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Throws if either window could not be created.
  if (frame_ == nullptr || host_ == nullptr) throw std::runtime_error("no preview host window");
  UpdateWindow(frame_);
}

PreviewHost::~PreviewHost() {
  Destroy();
}

// Destroying the frame also destroys its child host; nulling both makes a second call do nothing
// and makes Children return empty.
void PreviewHost::Destroy() {
  if (frame_ != nullptr) DestroyWindow(frame_);
  frame_ = nullptr;
  host_ = nullptr;
}

std::vector<HWND> PreviewHost::Children() const {
  std::vector<HWND> children;
  // EnumChildWindows also reports children of children, so a window at any depth under the host
  // counts.
  if (host_ != nullptr) EnumChildWindows(host_, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

TopmostWindow::TopmostWindow() {
  RegisterFrameClass();
  window_ = CreateWindowExW(WS_EX_TOPMOST, kFrameClass, L"Another program",
                            WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window_ == nullptr) throw std::runtime_error("no topmost window");
  UpdateWindow(window_);
}

TopmostWindow::~TopmostWindow() {
  DestroyWindow(window_);
}

bool TopmostWindow::TakeForeground() {
  // Restates the topmost position and shows the window without moving or resizing it.
  // SetForegroundWindow can be refused, so this waits up to 10 s and returns whether the window
  // became the foreground.
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(window_);
  return WaitUntil([this] { return GetForegroundWindow() == window_; }, 10000);
}

// Returns the handle of a popup created and destroyed at once, so it no longer names a window.
HWND DestroyedWindow() {
  HWND window = CreateWindowExW(0, L"STATIC", L"gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  DestroyWindow(window);
  return window;
}

std::wstring MessageBoxText(HWND box) {
  wchar_t text[512] = L"";
  GetDlgItemTextW(box, 0xFFFF, text, 512);  // the static control that holds the message
  return text;
}

}  // namespace rivo::e2e
