#pragma once

#include <map>
#include <memory>

#include "platform/imaging/jpeg_gif_decoder.h"
#include "platform/runtime/compositor.h"
#include "platform/runtime/runtime.h"

namespace rivo::headless {

// The picture of each form of a program, as a screen would show its client area. A change only
// marks a frame stale; it is composed when someone looks at it (a test, or the display-free run
// writing frames), so a run that nobody watches decodes nothing.
class FormFrames {
 public:
  // Frames come out in `order`, the byte order a display takes as it is.
  explicit FormFrames(rt::PixelOrder order = rt::PixelOrder::kRgba) : decoder_(order) {}

  void Changed(const rt::Form& form);
  // The form's window is gone: its frame and its decoded pictures are let go.
  void Forget(const rt::Form& form);
  // The form's frame, composed afresh if anything changed since it was last composed.
  const rt::RgbaImage& Frame(const rt::Form& form, const rt::ScreenInfo& screen);
  // The decoded pictures a form's frame holds; nullptr before its first frame.
  const rt::PictureCache* Pictures(const rt::Form& form) const;

 private:
  struct Surface {
    std::unique_ptr<rt::Compositor> compositor;
    bool stale = true;
  };
  imaging::JpegGifDecoder decoder_;
  std::map<const rt::Form*, Surface> surfaces_;
};

}  // namespace rivo::headless
