#pragma once

#include <cstdint>
#include <vector>

#include "platform/runtime/forms/form.h"
#include "platform/runtime/forms/pixels.h"
#include "platform/runtime/images/compose_target.h"
#include "platform/runtime/images/picture_cache.h"
#include "platform/runtime/images/picture_decoder.h"
#include "platform/runtime/images/rgba_image.h"

namespace rivo::rt {

class Platform;

// A form's back colour as 0xRRGGBB, the colour its background is filled with. The runtime keeps
// colours as 0x00BBGGRR; values with the high bit set name a system colour by its index in the
// low byte, which the platform answers. Native controls standing on a form use it too.
std::uint32_t BackColorRgb(std::int32_t back_color, Platform& platform);

// Renders a form's client area into one RGBA frame, the same way for every adapter: the form's
// background, then its picture boxes and images from the back to the front of their stacking
// order. A picture box shows its picture at natural size from its top-left corner, clipped to
// the box, with its own images over it; an image shows its picture at natural size, or scaled to
// its size when it stretches; transparent pixels let what lies below show through. Native
// controls (buttons, text boxes and the like) are the adapter's to draw.
//
// Only what can be seen is decoded and drawn: a layer that an opaque layer in front of it covers
// entirely is skipped, so six stacked full-screen pictures cost one picture, not six. And only
// what can have changed is painted: the background around the largest opaque layer is left as
// the last frame painted it when nothing else was drawn there.
//
// A frame is laid out first (Plan), so that whoever shows it knows its size and where it draws
// before lending the memory it is composed into (ComposeInto). Compose does both into a frame the
// compositor owns, for those that show a frame as it is.
class Compositor {
 public:
  // Frames come out in the decoder's byte order (PictureDecoder::Order).
  explicit Compositor(PictureDecoder& decoder) : pictures_(decoder), order_(decoder.Order()) {}

  // Composes the form at the screen's twips per pixel. The frame stays valid until the next call.
  const RgbaImage& Compose(const Form& form, float twips_per_pixel_x, float twips_per_pixel_y);
  const RgbaImage& Frame() const { return frame_; }

  // Lays the form out at the screen's twips per pixel: the frame's size, where each layer goes
  // and what is drawn. Returns Drawn(). Nothing is decoded yet.
  PixelRect Plan(const Form& form, float twips_per_pixel_x, float twips_per_pixel_y);
  // Composes the frame last planned into the part of it that the target holds, and returns what
  // changed there (Damage()).
  PixelRect ComposeInto(const ComposeTarget& target);
  // The planned frame's size, and the colour of its background as 0xRRGGBB.
  int Width() const { return whole_.right; }
  int Height() const { return whole_.bottom; }
  std::uint32_t BackRgb() const { return back_; }
  // What the last composition painted, in the frame's pixels: the drawn rectangle where the
  // background around it was left as it was, else all of the target.
  PixelRect Damage() const { return damage_; }
  // The smallest rectangle of the frame outside of which it holds the form's back colour only,
  // so that a screen can be filled there rather than sent the pixels; empty when nothing but the
  // background shows.
  PixelRect Drawn() const { return drawn_; }
  const PictureCache& Pictures() const { return pictures_; }
  PictureCache& Pictures() { return pictures_; }

 private:
  struct PxRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    bool Empty() const { return right <= left || bottom <= top; }
    std::int64_t Area() const {
      return Empty() ? 0 : std::int64_t{right - left} * std::int64_t{bottom - top};
    }
    bool operator==(const PxRect&) const = default;
    bool Contains(const PxRect& o) const {
      return left <= o.left && top <= o.top && right >= o.right && bottom >= o.bottom;
    }
  };
  // One thing to draw: a black fill of `area`, or a picture whose top-left corner lies at (x, y),
  // clipped to `area`.
  struct Layer {
    PxRect area;
    int x = 0, y = 0;
    const Picture* picture = nullptr;
    int stretch_width = 0, stretch_height = 0;  // 0: natural size
    bool opaque = false;                        // every pixel of `area` ends up opaque
    bool hidden = false;                        // covered by an opaque layer in front of it
  };

  // The steps of Compose, in order.
  void Collect(const ControlStack& stack, double origin_x, double origin_y, const PxRect& clip);
  PxRect HideCovered();
  bool PaintBackground(const PxRect& area, const PxRect& cover, bool holds_last);
  void KeepPictures();
  void DrawLayers();
  void AddPicture(const Picture& picture, const PxRect& at, const PxRect& clip, bool stretch);
  PxRect InTarget(const PxRect& area) const;
  void Fill(const PxRect& area, std::uint32_t rgb);
  void Draw(const Sprite& sprite, int x, int y, const PxRect& area);
  PxRect ToPixels(double left, double top, double width, double height) const;

  PictureCache pictures_;
  PixelOrder order_;
  RgbaImage frame_;
  const ComposeTarget* target_ = nullptr;  // during ComposeInto
  bool owned_last_ = false;                // the last composition went into frame_
  PxRect whole_;                           // the planned frame
  PxRect cover_;                           // its largest opaque layer
  std::uint32_t back_ = 0;
  PixelRect drawn_;
  PixelRect damage_;
  std::vector<Layer> layers_;  // back to front; kept between frames for its capacity
  // What the last target holds around the last frame's cover: `intact` when nothing but the
  // background colour `rgb` was painted there, in a target of the frame `whole` holding `area`.
  struct Background {
    bool intact = false;
    PxRect cover, whole, area;
    std::uint32_t rgb = 0;
  } background_;
  double twips_per_pixel_x_ = 15;
  double twips_per_pixel_y_ = 15;
};

}  // namespace rivo::rt
