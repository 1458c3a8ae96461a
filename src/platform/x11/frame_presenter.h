#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pixel_formats/pixel_map.h"
#include "platform/runtime/forms/pixels.h"
#include "platform/runtime/images/compose_target.h"
#include "platform/runtime/images/picture_decoder.h"
#include "platform/runtime/images/rgba_image.h"

namespace rivo::x11 {

// Puts composed frames on a window in the window's own visual: through a shared-memory band of
// rows (MIT-SHM) where the display offers one, with plain XPutImage otherwise (a remote display).
// The common 24-bit true-colour visual takes B, G, R, A pixels byte for byte, composed into the
// presenter's own memory; any other visual gets each pixel of the runtime's frame converted:
// through its colour masks, or to colours shared from the window's colormap.
class FramePresenter {
 public:
  // Throws std::runtime_error, saying why, for a window whose visual cannot be drawn on.
  FramePresenter(Display* display, ::Window window, Visual* visual, int depth);
  ~FramePresenter();
  FramePresenter(const FramePresenter&) = delete;
  FramePresenter& operator=(const FramePresenter&) = delete;

  // The byte order frames should be composed in, so that they need no reordering.
  rt::PixelOrder Order() const { return order_; }

  // On the common visual the frame is composed straight into the presenter's memory, and only
  // its drawn rectangle at that: the rest of the window holds the back colour alone and is filled.
  bool Lends() const { return direct_; }
  // The memory for the drawn rectangle of a frame of width x height pixels whose background is
  // `back_rgb` (0xRRGGBB). What is composed there is kept for exposures until the next frame.
  rt::ComposeTarget Lend(int width, int height, rt::PixelRect drawn, std::uint32_t back_rgb);
  // Whether a frame was composed into the memory lent.
  bool Holds() const { return holds_; }
  // Puts the part of the window from the frame kept: its picture, and the back colour around it.
  void PutKept(rt::PixelRect part);

  // On any other visual: puts the part of the frame at the same place on the window, converted.
  void Put(const rt::RgbaImage& frame, rt::PixelRect part);

 private:
  // Sends the part (x, y, width, height) of the window from `source`, whose top-left pixel lies
  // at the window's (left, top).
  void PutPixels(const rt::RgbaImage& source, int left, int top, int x, int y, int width,
                 int height);
  bool MakeSharedImage(int width, int height);
  void DropSharedImage();
  // Writes that part of the source into the image, whose top-left pixel is the window's
  // (image_left, image_top).
  void Convert(const rt::RgbaImage& source, int left, int top, XImage& image, int image_left,
               int image_top, int x, int y, int width, int height);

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
  // The frame kept on the common visual: its drawn rectangle's pixels, where they lie, the
  // frame's size and the pixel of its back colour.
  rt::RgbaImage picture_;
  rt::PixelRect picture_at_, frame_rect_;
  unsigned long back_pixel_ = 0;
  bool holds_ = false;
};

}  // namespace rivo::x11
