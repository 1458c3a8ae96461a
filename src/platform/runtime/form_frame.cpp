/*
 * Recomposes the form's frame only when it has been marked stale, counting each composition;
 * otherwise it returns the last composed frame.
 */
#include "platform/runtime/form_frame.h"

#include "platform/runtime/runtime.h"

namespace rivo::rt {

const RgbaImage& FormFrame::Current(const Form& form, const ScreenInfo& screen) {
  if (stale_) {
    compositor_.Compose(form, screen.TwipsPerPixelX, screen.TwipsPerPixelY);
    stale_ = false;
    ++compositions_;
  }
  return compositor_.Frame();
}

}  // namespace rivo::rt
