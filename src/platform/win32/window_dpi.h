#pragma once

#include <windows.h>

namespace rivo::win32 {

// The calls of a program that follows each monitor's DPI, asked for at run time: Windows 7 and
// the first Windows 10 lack them, and a program that imported them would not start there.

// The DPI of the monitor the window is on; `fallback` where the system cannot tell.
UINT DpiOfWindow(HWND hwnd, UINT fallback);
// The frame that windows of these styles have around their client area at `dpi`: borders and
// caption as the system draws them there. The system's DPI where it knows no other.
RECT FrameAtDpi(DWORD style, DWORD ex_style, UINT dpi);

}  // namespace rivo::win32
