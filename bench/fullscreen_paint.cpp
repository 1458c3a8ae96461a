// The least a full-screen Windows program can do: open a borderless topmost window over the whole
// screen and paint it once in one colour. rivo.scr's launch time and memory are measured against
// this program, the same way.
//
//   fullscreen_paint [seconds]   stays up that long (10 unless given), then ends

#include <windows.h>

#include <cstdlib>

namespace {

constexpr COLORREF kColour = RGB(32, 160, 96);  // what bench/screen_watch waits for
constexpr UINT_PTR kEndTimer = 1;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      HBRUSH brush = CreateSolidBrush(kColour);
      FillRect(dc, &paint.rcPaint, brush);
      DeleteObject(brush);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_TIMER:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  int seconds = std::atoi(command_line);
  if (seconds <= 0) seconds = 10;

  WNDCLASSA window_class{};
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  window_class.lpszClassName = "FullscreenPaint";
  if (!RegisterClassA(&window_class)) return 1;

  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  HWND hwnd = CreateWindowExA(WS_EX_TOPMOST, window_class.lpszClassName, "FullscreenPaint",
                              WS_POPUP, 0, 0, width, height, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 1;
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  SetTimer(hwnd, kEndTimer, static_cast<UINT>(seconds) * 1000u, nullptr);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
