// What a form's window shows, read back from the window, and what the runtime composes for it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/runtime/dispatch/runtime.h"
#include "platform/runtime/forms/form.h"
#include "platform/runtime/images/compositor.h"
#include "platform/win32/wic_decoder.h"

namespace rivo::win32::testing {

// The client area's pixels as 0xRRGGBB, read back from the window.
inline std::vector<std::uint32_t> ClientPixels(HWND hwnd, int& width, int& height) {
  RECT r{};
  GetClientRect(hwnd, &r);
  width = r.right;
  height = r.bottom;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC window_dc = GetDC(hwnd);
  HBITMAP bitmap = CreateDIBSection(window_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory_dc = CreateCompatibleDC(window_dc);
  HGDIOBJ old = SelectObject(memory_dc, bitmap);
  BitBlt(memory_dc, 0, 0, width, height, window_dc, 0, 0, SRCCOPY);
  GdiFlush();
  std::vector<std::uint32_t> pixels(static_cast<std::uint32_t*>(bits),
                                    static_cast<std::uint32_t*>(bits) + width * height);
  for (auto& p : pixels) p &= 0xFFFFFF;
  SelectObject(memory_dc, old);
  DeleteDC(memory_dc);
  DeleteObject(bitmap);
  ReleaseDC(hwnd, window_dc);
  return pixels;
}

// The frame the runtime's compositor makes of the form, as 0xRRGGBB.
inline std::vector<std::uint32_t> ComposedPixels(const rt::Form& form,
                                                 const rt::ScreenInfo& screen) {
  WicDecoder decoder;
  rt::Compositor compositor(decoder);
  const rt::RgbaImage& frame =
      compositor.Compose(form, screen.TwipsPerPixelX, screen.TwipsPerPixelY);
  // The frame is in the decoder's byte order.
  const bool bgra = decoder.Order() == rt::PixelOrder::kBgra;
  std::vector<std::uint32_t> pixels;
  for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
    std::uint32_t r = frame.pixels[i + (bgra ? 2 : 0)], b = frame.pixels[i + (bgra ? 0 : 2)];
    pixels.push_back(r << 16 | static_cast<std::uint32_t>(frame.pixels[i + 1]) << 8 | b);
  }
  return pixels;
}

}  // namespace rivo::win32::testing
