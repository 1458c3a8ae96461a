#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/runtime/compositor.h"
#include "platform/runtime/form.h"
#include "platform/runtime/picture_decoder.h"

namespace rivo::win32 {

// Puts a form's composed frame on its window. A change only marks the frame stale; the next paint
// composes it once. The compositor works in the decoder's B, G, R, A order, which is the layout a
// 32-bit device-independent bitmap wants, so the frame is blitted as it is and a window that is
// merely exposed again costs one blit and no composition.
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
  bool stale_ = true;
  int compositions_ = 0;
};

}  // namespace rivo::win32
