#include "platform/runtime/images/form_frame.h"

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
