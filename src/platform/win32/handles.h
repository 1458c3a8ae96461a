#pragma once

#include <windows.h>

#include "platform/services.h"

namespace rivo::win32 {

// A window handle as the saver holds it, and back.
inline HWND ToHwnd(Hwnd h) {
  return reinterpret_cast<HWND>(h);
}
inline Hwnd FromHwnd(HWND h) {
  return reinterpret_cast<Hwnd>(h);
}

}  // namespace rivo::win32
