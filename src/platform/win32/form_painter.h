#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/runtime/compositor.h"
#include "platform/runtime/form.h"
#include "platform/runtime/picture_decoder.h"

namespace rivo::win32 {

// Puts a form's composed frame on its window. A change only marks the frame stale; the next paint
// composes it once and keeps it in the layout a device-independent bitmap wants, so a window that
// is merely exposed again costs one blit and no composition.
class FormPainter {
 public:
  explicit FormPainter(rt::PictureDecoder& decoder) : compositor_(decoder) {}

  void Invalidate() { stale_ = true; }
  // Draws the frame at the window's top-left corner with one blit, composing it first if stale.
  void Paint(HDC dc, const rt::Form& form, float twips_per_pixel_x, float twips_per_pixel_y);
  // How many frames were composed so far.
  int Compositions() const { return compositions_; }

 private:
  rt::Compositor compositor_;
  std::vector<std::uint32_t> bgra_;  // the frame as 0xAARRGGBB words, top row first
  int width_ = 0;
  int height_ = 0;
  bool stale_ = true;
  int compositions_ = 0;
};

}  // namespace rivo::win32
