// The desktop as the end-to-end tests see it from outside the saver: the screen's pixels, the
// cursor, the system's screen-saver flag, and input that goes in the way a user's does.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rivo::e2e {

// A 32-bit BGRA picture, rows top first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;

  const std::uint8_t* At(int x, int y) const {
    return bgra.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
};

SIZE ScreenSize();
// The whole screen as it is shown now (BitBlt from the screen's device context).
Image CaptureScreen();
// A part of the screen, in screen pixels.
Image CaptureScreen(const RECT& area);

// Writes `image` as a 32-bit BMP file; false when it cannot be written.
bool SaveBitmap(const Image& image, const std::wstring& path);

// Whether the system shows the mouse cursor (GetCursorInfo's CURSOR_SHOWING).
bool CursorShowing();
// SPI_GETSCREENSAVERRUNNING as a newly started process reads it. Asked from a helper process
// because a process keeps the value it read first.
bool SaverRunningFlag();
// The helper's side of SaverRunningFlag: the flag as this process's exit status.
int ReportSaverRunningFlag();

// Input through SendInput, the path of real hardware input.
void MoveMouse(int x, int y);      // absolute screen pixels
void ClickMouse();                 // left button down and up where the cursor is
void ClickSideButton(WORD which);  // XBUTTON1 (back) or XBUTTON2 (forward), down and up
void PressKey(WORD virtual_key);

// Whether this program runs under Wine rather than on Windows.
bool RunningUnderWine();

// Runs this thread's messages for `ms` milliseconds (a window the test owns stays responsive).
void PumpMessages(DWORD ms);
// Polls `done` (pumping messages in between) until it holds or `ms` have passed.
bool WaitUntil(const std::function<bool()>& done, DWORD ms, DWORD poll_ms = 50);

}  // namespace rivo::e2e
