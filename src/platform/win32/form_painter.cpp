/*
 * Blits a form's composed frame to a device context, composing it again only after Invalidate and
 * counting each composition.
 */
#include "platform/win32/form_painter.h"

namespace rivo::win32 {

void FormPainter::Paint(HDC dc, const rt::Form& form, float twips_per_pixel_x,
                        float twips_per_pixel_y) {
  if (stale_) {
    compositor_.Compose(form, twips_per_pixel_x, twips_per_pixel_y);
    stale_ = false;
    ++compositions_;
  }
  const rt::RgbaImage& frame = compositor_.Frame();
  const int width = frame.width, height = frame.height;
  // A zero-size frame draws nothing, yet it stays composed, since stale_ is already cleared.
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Each row of a 32-bit DIB is already DWORD-aligned with no padding, so the pixels are passed as
  // they lie.
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                    static_cast<UINT>(height), frame.pixels.data(), &info, DIB_RGB_COLORS);
}

}  // namespace rivo::win32
