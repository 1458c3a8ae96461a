/*
 * Keeps one compositor per form and composes lazily: Changed marks a form's surface stale, Frame
 * composes only when it is stale, and Forget drops the surface.
 */
#include "platform/headless/form_frames.h"

namespace rivo::headless {

void FormFrames::Changed(const rt::Form& form) {
  auto it = surfaces_.find(&form);
  // A form without a surface needs no mark, since a new Surface starts stale.
  if (it != surfaces_.end()) it->second.stale = true;
}

void FormFrames::Forget(const rt::Form& form) {
  surfaces_.erase(&form);
}

const rt::RgbaImage& FormFrames::Frame(const rt::Form& form, const rt::ScreenInfo& screen) {
  Surface& surface = surfaces_[&form];
  if (!surface.compositor) surface.compositor = std::make_unique<rt::Compositor>(decoder_);
  if (surface.stale) {
    surface.compositor->Compose(form, screen.TwipsPerPixelX, screen.TwipsPerPixelY);
    surface.stale = false;
  }
  return surface.compositor->Frame();
}

const rt::PictureCache* FormFrames::Pictures(const rt::Form& form) const {
  auto it = surfaces_.find(&form);
  return it == surfaces_.end() ? nullptr : &it->second.compositor->Pictures();
}

}  // namespace rivo::headless
