#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/images/compose_target.h"
#include "platform/wayland/buffer_pool.h"
#include "platform/wayland/connection.h"
#include "platform/wayland/picture_surface.h"

namespace rivo::wayland {

// What the seat asks of the outputs about a surface the pointer is over: nothing when it is none
// of the saver's; whether it shows the slideshow, and how many pixels a logical unit holds there.
struct SurfaceShows {
  bool slideshow;
  double scale_x, scale_y;
};
using SurfaceLookup = std::function<std::optional<SurfaceShows>(wl_surface* surface)>;

struct Output;  // one output and its layer surface

// The saver's surfaces on the layer shell: one on the overlay layer of every output, over every
// window and panel. One output shows the slideshow in its real pixels, mapped onto the output's
// logical size by the viewporter, as a picture over one black pixel stretched over the output; the
// others show that black pixel alone. Outputs that come later are covered too.
class Outputs final : public OutputWatcher {
 public:
  struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
  };

  explicit Outputs(Connection& connection);
  ~Outputs();

  // Covers every output; the slideshow goes on the one called `output_name`, or on the first
  // one when that is empty. Throws std::runtime_error when there is no output of that name.
  void Cover(const std::string& output_name);
  // Once the slideshow's surface has its size: takes that size in pixels, which Shown gives and
  // SlideshowMoved compares against from then on; false until then.
  bool TakeSlideshow();
  Size Shown() const { return shown_size_; }
  // Whether the slideshow went to another output, or its output changed its size, since then.
  bool SlideshowMoved() const;
  // The memory to compose the slideshow's frame of `frame` pixels into (PictureSurface::Lend); no
  // target when a new run comes for a new size.
  PictureSurface::Lending LendPicture(Size frame, rt::PixelRect drawn);
  // Shows what was composed into the target lent; `damage` in the frame's pixels.
  void ShowPicture(rt::PixelRect damage);

  // The seat's SurfaceLookup.
  std::optional<SurfaceShows> Find(wl_surface* surface) const;
  void OutputAdded(std::uint32_t global) override;
  void OutputRemoved(std::uint32_t global) override;
  // The compositor gave an output's surface its logical size, or took it away.
  void Configured(Output& output, std::uint32_t serial, std::uint32_t width, std::uint32_t height);
  void Forget(Output& output);

 private:
  Output* Slideshow();

  Connection& c_;
  std::vector<std::unique_ptr<Output>> outputs_;  // in the order the compositor announced them
  std::string wanted_;                            // the output named for the slideshow
  Output* slideshow_ = nullptr;
  Output* shown_on_ = nullptr;  // where TakeSlideshow found it, and at what size
  Size shown_size_;
  std::unique_ptr<PictureSurface> picture_;  // over the slideshow's output, once shown
  // One pixel under the picture, and every black output's; made as the outputs are covered, which
  // those that come later are too.
  std::unique_ptr<ShmBuffer> black_;
};

}  // namespace rivo::wayland
