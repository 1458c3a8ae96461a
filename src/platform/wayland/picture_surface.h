#pragma once

#include <wayland-client.h>

#include <optional>

#include "platform/runtime/forms/pixels.h"
#include "platform/runtime/images/compose_target.h"
#include "platform/wayland/buffer_pool.h"
#include "platform/wayland/connection.h"

struct wp_viewport;

namespace rivo::wayland {

// The slideshow's picture: a subsurface of its output's surface, which shows black, holding only
// the frame's drawn part in its real pixels, composed straight into a buffer of the pool. It takes
// no input, so that the pointer over it is over the output's surface, which ends the saver.
class PictureSurface {
 public:
  PictureSurface(Connection& connection, wl_surface* parent);
  ~PictureSurface();
  PictureSurface(const PictureSurface&) = delete;
  PictureSurface& operator=(const PictureSurface&) = delete;

  // The memory to compose a frame of `pixels_x` by `pixels_y` into, shown over `logical_x` by
  // `logical_y` logical pixels: its `drawn` rectangle, widened so that its edges fall on whole
  // logical pixels. No target when nothing is drawn: then the black alone shows. Busy while the
  // compositor holds both buffers: ask again once events came.
  struct Lending {
    bool busy = false;
    std::optional<rt::ComposeTarget> target;
  };
  Lending Lend(rt::PixelRect drawn, int pixels_x, int logical_x, int pixels_y, int logical_y);
  // Shows what was composed into the memory lent last; `damage` in the frame's pixels.
  void Show(rt::PixelRect damage);
  wl_surface* Parent() const { return parent_; }

 private:
  wl_surface* parent_;
  wl_surface* surface_;
  wl_subsurface* subsurface_;
  wp_viewport* viewport_;
  BufferPool pool_;
  ShmBuffer* lent_ = nullptr;
  rt::PixelRect area_;     // where the buffer lent lies in the frame
  rt::PixelRect logical_;  // and on the output's surface
  rt::PixelRect placed_;   // where the picture lies, empty while it is hidden
};

}  // namespace rivo::wayland
