/*
 * Implements the desktop helpers with Win32 calls. A screen capture copies the screen's device
 * context into a top-down 32-bit DIB section and copies its bits into an Image, which SaveBitmap
 * can write out as a BMP file. SaverRunningFlag starts this same executable with
 * --report-saver-running and reads the answer from its exit code, which ReportSaverRunningFlag
 * sets to 0, 1, or 2 on failure. Input is sent through SendInput, and PumpMessages and WaitUntil
 * wait by GetTickCount while still dispatching this thread's messages.
 */
#include "desktop.h"

#include <stdexcept>
#include <string>

#include "saver_process.h"

namespace rivo::e2e {

SIZE ScreenSize() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

Image CaptureScreen() {
  SIZE size = ScreenSize();
  return CaptureScreen(RECT{0, 0, size.cx, size.cy});
}

Image CaptureScreen(const RECT& area) {
  Image image;
  image.width = area.right - area.left;
  image.height = area.bottom - area.top;
  // An empty or inverted area gives an Image with no pixels and touches no GDI objects.
  if (image.width <= 0 || image.height <= 0) return image;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = image.width;
  // A negative height makes row 0 the top row, matching Image::At.
  info.bmiHeader.biHeight = -image.height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, image.width, image.height, screen, area.left, area.top, SRCCOPY);
  // The pending BitBlt is flushed before its pixels are read through the bits pointer.
  GdiFlush();
  const auto* first = static_cast<const std::uint8_t*>(bits);
  // The byte count is widened before multiplying. For example, 1024x768 pixels at 4 bytes each is
  // 3,145,728 bytes.
  image.bgra.assign(first, first + static_cast<std::size_t>(image.width) * image.height * 4);
  // The original bitmap is selected back in before the DIB section is deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return image;
}

bool SaveBitmap(const Image& image, const std::wstring& path) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = image.width;
  header.biHeight = -image.height;  // rows top first, as captured
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  // Pixels start right after the two headers: 14 + 40 = 54 bytes.
  file.bfOffBits = sizeof(file) + sizeof(header);
  file.bfSize = static_cast<DWORD>(file.bfOffBits + image.bgra.size());

  // The screen has no alpha; write it opaque so viewers do not take the picture as transparent.
  std::vector<std::uint8_t> pixels = image.bgra;
  // In BGRA order every fourth byte, starting at index 3, is alpha.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;

  HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // The writes stop at the first one that fails. Short writes are not checked.
  bool ok = WriteFile(out, &file, sizeof(file), &written, nullptr) &&
            WriteFile(out, &header, sizeof(header), &written, nullptr) &&
            WriteFile(out, pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr);
  CloseHandle(out);
  return ok;
}

bool CursorShowing() {
  CURSORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetCursorInfo(&info)) return false;
  return (info.flags & CURSOR_SHOWING) != 0;
}

int ReportSaverRunningFlag() {
  BOOL running = FALSE;
  // The value 2 marks a failed query, which SaverRunningFlag turns into an exception.
  if (!SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &running, 0)) return 2;
  return running ? 1 : 0;
}

bool SaverRunningFlag() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --report-saver-running";
  PROCESS_INFORMATION process = StartProcess(self, command, nullptr, "the flag helper");
  // If the helper is still running after 60 seconds, GetExitCodeProcess reports STILL_ACTIVE,
  // which is above 1 and so throws like a failure. The code starts at 2 so that a failed read
  // throws as well.
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 2;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (code > 1) throw std::runtime_error("the flag helper failed");
  return code == 1;
}

void MoveMouse(int x, int y) {
  SIZE size = ScreenSize();
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Absolute coordinates run from 0 to 65535 over the screen; round to the pixel's own value.
  input.mi.dx = static_cast<LONG>((x * 65535LL + (size.cx - 1) / 2) / (size.cx - 1));
  input.mi.dy = static_cast<LONG>((y * 65535LL + (size.cy - 1) / 2) / (size.cy - 1));
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof(INPUT));
}

void ClickMouse() {
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

void ClickSideButton(WORD which) {
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_XDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_XUP;
  inputs[0].mi.mouseData = inputs[1].mi.mouseData = which;
  SendInput(2, inputs, sizeof(INPUT));
}

void PressKey(WORD virtual_key) {
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = inputs[1].ki.wVk = virtual_key;
  // The first input has no flags and so is the key-down. The second is the key-up.
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, inputs, sizeof(INPUT));
}

bool RunningUnderWine() {
  // Wine's ntdll exports wine_get_version, and the Windows ntdll does not.
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

void PumpMessages(DWORD ms) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // The unsigned subtraction stays correct across a GetTickCount wraparound.
    DWORD spent = GetTickCount() - start;
    if (spent >= ms) return;
    // Sleeps until input arrives or the time left runs out, instead of spinning.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent, QS_ALLINPUT);
  }
}

bool WaitUntil(const std::function<bool()>& done, DWORD ms, DWORD poll_ms) {
  DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    // The condition is checked once more after the deadline, so a state reached during the last
    // pump still counts.
    if (GetTickCount() - start >= ms) return done();
    PumpMessages(poll_ms);
  }
}

}  // namespace rivo::e2e
