#include "platform/win32/form_painter.h"

namespace rivo::win32 {

void FormPainter::Paint(HDC dc, const rt::Form& form, float twips_per_pixel_x,
                        float twips_per_pixel_y) {
  if (stale_) {
    const rt::RgbaImage& frame = compositor_.Compose(form, twips_per_pixel_x, twips_per_pixel_y);
    width_ = frame.width;
    height_ = frame.height;
    // R, G, B, A bytes become the B, G, R, X order of a 32-bit bitmap.
    bgra_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    const std::uint8_t* p = frame.pixels.data();
    for (std::uint32_t& word : bgra_) {
      word = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
      p += 4;
    }
    stale_ = false;
    ++compositions_;
  }
  if (width_ <= 0 || height_ <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width_), static_cast<DWORD>(height_), 0, 0, 0,
                    static_cast<UINT>(height_), bgra_.data(), &info, DIB_RGB_COLORS);
}

}  // namespace rivo::win32
