/*
 * Composes a form's frame only when it is read: Current composes into the owned frame when stale
 * or when the last composition went to a lent target, while Plan then ComposeInto composes into a
 * lent target.
 */
#include "platform/runtime/images/form_frame.h"

namespace rivo::rt {

const RgbaImage& FormFrame::Current(const Form& form, const ScreenInfo& screen) {
  if (stale_ || lent_) {
    compositor_.Compose(form, screen.TwipsPerPixelX, screen.TwipsPerPixelY);
    // A recomposition caused only by a lent target is not counted.
    if (stale_) ++compositions_;
    stale_ = lent_ = false;
  }
  return compositor_.Frame();
}

void FormFrame::Plan(const Form& form, const ScreenInfo& screen) {
  if (stale_) compositor_.Plan(form, screen.TwipsPerPixelX, screen.TwipsPerPixelY);
}

PixelRect FormFrame::ComposeInto(const ComposeTarget& target) {
  if (stale_) ++compositions_;
  stale_ = false;
  lent_ = true;
  return compositor_.ComposeInto(target);
}

}  // namespace rivo::rt
