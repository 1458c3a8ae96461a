#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pixel_formats/pixel_map.h"
#include "platform/runtime/forms/pixels.h"
#include "platform/runtime/images/picture_decoder.h"
#include "platform/runtime/images/rgba_image.h"

namespace rivo::x11 {

// Puts composed frames on a window in the window's own visual: through a shared-memory band of
// rows (MIT-SHM) where the display offers one, with plain XPutImage otherwise (a remote display).
// The common 24-bit true-colour visual takes B, G, R, A frames byte for byte; any other visual gets
// each pixel converted: through its colour masks, or to colours shared from the window's colormap.
class FramePresenter {
 public:
  // Throws std::runtime_error, saying why, for a window whose visual cannot be drawn on.
  FramePresenter(Display* display, ::Window window, Visual* visual, int depth);
  ~FramePresenter();
  FramePresenter(const FramePresenter&) = delete;
  FramePresenter& operator=(const FramePresenter&) = delete;

  // The byte order frames should be composed in, so that they need no reordering.
  rt::PixelOrder Order() const { return order_; }

  // Puts the part of the frame at the same place on the window; around `drawn` (the frame's
  // back colour only) the window is filled rather than sent the pixels.
  void Put(const rt::RgbaImage& frame, rt::PixelRect part, rt::PixelRect drawn);

 private:
  void PutPixels(const rt::RgbaImage& frame, int x, int y, int width, int height);
  bool MakeSharedImage(int width, int height);
  void DropSharedImage();
  // Writes the part (x, y, width, height) of the frame into the image, whose top-left pixel is
  // the frame's (image_left, image_top).
  void Convert(const rt::RgbaImage& frame, XImage& image, int image_left, int image_top, int x,
               int y, int width, int height);

  Display* display_;
  ::Window window_;
  Visual* visual_;
  int depth_;
  GC gc_;
  rt::PixelOrder order_ = rt::PixelOrder::kRgba;
  bool direct_ = false;                         // the frame's bytes are the visual's pixels
  std::optional<pixel_formats::PixelMap> map_;  // how other visuals' pixels are made
  std::vector<std::uint32_t> row_;              // one row of those pixels
  bool use_shm_ = false;  // cleared for good when the display refuses shared memory
  XImage* shm_image_ = nullptr;
  XShmSegmentInfo shm_{};
};

}  // namespace rivo::x11
