#include "platform/runtime/images/compositor.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime/forms/controls.h"
#include "platform/runtime/forms/pixels.h"
#include "platform/runtime/platform.h"

namespace rivo::rt {
namespace {

constexpr std::uint32_t kBlack = 0x000000;
// The largest stretched copy kept while covered: a preview window's size with room to spare,
// far below a full-size picture.
constexpr std::int64_t kKeepCoveredBytes = 256 * 1024;

void CopySwappingRedAndBlue(std::uint8_t* to, const std::uint8_t* from, int count) {
  for (int i = 0; i < count; ++i, to += 4, from += 4) {
    to[0] = from[2];
    to[1] = from[1];
    to[2] = from[0];
    to[3] = from[3];
  }
}

// Copies `count` pixels, swapping red and blue when the target's byte order is not the
// pictures'. Inline, as a preview's rows are short enough for a call per row to show.
inline void CopyPixels(std::uint8_t* to, const std::uint8_t* from, int count, bool swap) {
  if (swap) {
    CopySwappingRedAndBlue(to, from, count);
  } else {
    std::memcpy(to, from, static_cast<std::size_t>(count) * 4);
  }
}

}  // namespace

std::uint32_t BackColorRgb(std::int32_t back_color, Platform& platform) {
  auto c = static_cast<std::uint32_t>(back_color);
  if ((c & 0x80000000u) != 0) return platform.SystemColor(static_cast<int>(c & 0xFF));
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

Compositor::PxRect Compositor::ToPixels(double left, double top, double width,
                                        double height) const {
  return {TwipsToPixels(left, twips_per_pixel_x_), TwipsToPixels(top, twips_per_pixel_y_),
          TwipsToPixels(left + width, twips_per_pixel_x_),
          TwipsToPixels(top + height, twips_per_pixel_y_)};
}

const RgbaImage& Compositor::Compose(const Form& form, float twips_per_pixel_x,
                                     float twips_per_pixel_y) {
  Plan(form, twips_per_pixel_x, twips_per_pixel_y);
  bool holds_last = owned_last_ && frame_.width == Width() && frame_.height == Height();
  frame_.Resize(Width(), Height());
  ComposeInto({frame_.pixels.data(), frame_.width, frame_.height, frame_.Stride(), order_, 0, 0,
               holds_last});
  owned_last_ = true;
  return frame_;
}

PixelRect Compositor::Plan(const Form& form, float twips_per_pixel_x, float twips_per_pixel_y) {
  twips_per_pixel_x_ = twips_per_pixel_x;
  twips_per_pixel_y_ = twips_per_pixel_y;
  PxRect whole = ToPixels(0, 0, form.ClientWidth(), form.ClientHeight());
  whole_ = {0, 0, std::max(whole.right, 0), std::max(whole.bottom, 0)};
  back_ = BackColorRgb(form.BackColor(), form.Host().GetPlatform());
  layers_.clear();
  Collect(form.Children(), 0, 0, whole_);
  cover_ = HideCovered();
  drawn_ = {};
  for (const Layer& layer : layers_) {
    if (layer.hidden) continue;
    PixelRect area{layer.area.left, layer.area.top, layer.area.right, layer.area.bottom};
    drawn_ =
        drawn_.Empty()
            ? area
            : PixelRect{std::min(drawn_.left, area.left), std::min(drawn_.top, area.top),
                        std::max(drawn_.right, area.right), std::max(drawn_.bottom, area.bottom)};
  }
  return drawn_;
}

PixelRect Compositor::ComposeInto(const ComposeTarget& target) {
  owned_last_ = false;
  target_ = &target;
  PixelRect area = Intersect(target.Area(), {whole_.left, whole_.top, whole_.right, whole_.bottom});
  bool painted_background =
      PaintBackground({area.left, area.top, area.right, area.bottom}, cover_, target.holds_last);
  KeepPictures();
  DrawLayers();
  target_ = nullptr;
  // A full-size picture decoded only to make a stretched copy is let go again at once.
  pictures_.EndComposition();
  damage_ = painted_background ? area : Intersect(drawn_, area);
  return damage_;
}

// A layer is left out when a single opaque layer in front of it covers it entirely. The largest
// opaque layer drawn is the cover, returned: the background shows only around it.
Compositor::PxRect Compositor::HideCovered() {
  PxRect cover;
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    for (std::size_t j = i + 1; j < layers_.size() && !layers_[i].hidden; ++j) {
      if (layers_[j].opaque && layers_[j].area.Contains(layers_[i].area)) layers_[i].hidden = true;
    }
    if (!layers_[i].hidden && layers_[i].opaque && layers_[i].area.Area() > cover.Area()) {
      cover = layers_[i].area;
    }
  }
  return cover;
}

// What lies around the cover needs painting only when it may hold something else than the
// background: the target's last frame drew there, or had another size, cover or background
// colour, or the target is other memory. A slide change thus repaints the picture and leaves the
// black margins around it alone. `area` is the part of the frame the target holds. True when it
// painted.
bool Compositor::PaintBackground(const PxRect& area, const PxRect& cover, bool holds_last) {
  bool all_inside_cover = true;
  for (const Layer& layer : layers_) {
    if (!layer.hidden && !cover.Contains(layer.area)) all_inside_cover = false;
  }
  bool background_intact = holds_last && background_.intact && background_.whole == whole_ &&
                           background_.area == area && background_.cover == cover &&
                           background_.rgb == back_;
  if (!background_intact) {
    if (cover.Empty()) {
      Fill(area, back_);
    } else {
      Fill({area.left, area.top, area.right, cover.top}, back_);
      Fill({area.left, cover.bottom, area.right, area.bottom}, back_);
      Fill({area.left, cover.top, cover.left, cover.bottom}, back_);
      Fill({cover.right, cover.top, area.right, cover.bottom}, back_);
    }
  }
  background_ = {all_inside_cover, cover, whole_, area, back_};
  return !background_intact;
}

// Lets go of every picture this frame does not need first, so that a slide change never holds
// the picture that leaves beside the one that comes.
void Compositor::KeepPictures() {
  pictures_.BeginComposition();
  for (const Layer& layer : layers_) {
    if (!layer.picture) continue;
    if (layer.stretch_width == 0) {
      if (!layer.hidden) pictures_.Keep(*layer.picture, 0, 0);
    } else if (!layer.hidden ||
               std::int64_t{layer.stretch_width} * layer.stretch_height * 4 <= kKeepCoveredBytes) {
      // A small stretched copy under another picture is kept for when it shows again: the
      // preview's six pictures take turns on top, each scaled once instead of at every turn.
      bool have_copy = pictures_.Keep(*layer.picture, layer.stretch_width, layer.stretch_height);
      if (!have_copy && !layer.hidden) pictures_.Keep(*layer.picture, 0, 0);
    }
  }
  pictures_.MakeRoom();
}

void Compositor::DrawLayers() {
  for (const Layer& layer : layers_) {
    if (layer.hidden) continue;
    if (!layer.picture) {
      Fill(layer.area, kBlack);
    } else if (layer.stretch_width > 0) {
      Draw(pictures_.Stretched(*layer.picture, layer.stretch_width, layer.stretch_height), layer.x,
           layer.y, layer.area);
    } else {
      Draw(pictures_.Natural(*layer.picture), layer.x, layer.y, layer.area);
    }
  }
}

void Compositor::Collect(const ControlStack& stack, double origin_x, double origin_y,
                         const PxRect& clip) {
  const auto& front_to_back = stack.FrontToBack();
  for (auto it = front_to_back.rbegin(); it != front_to_back.rend(); ++it) {
    const Control& c = **it;
    if (!c.Visible()) continue;
    double left = origin_x + c.Left(), top = origin_y + c.Top();
    PxRect at = ToPixels(left, top, c.Width(), c.Height());
    PxRect area{std::max(at.left, clip.left), std::max(at.top, clip.top),
                std::min(at.right, clip.right), std::min(at.bottom, clip.bottom)};
    if (area.Empty()) continue;  // a control of size 0, or one outside its container

    if (const auto* box = As<PictureBox>(&c)) {
      // A picture box is a window: it paints its whole area, then its picture, then its images.
      layers_.push_back({area, 0, 0, nullptr, 0, 0, true, false});
      if (box->Picture()) AddPicture(*box->Picture(), at, area, false);
      Collect(c.Children(), left, top, area);
    } else if (const auto* image = As<Image>(&c)) {
      if (image->Picture()) AddPicture(*image->Picture(), at, area, image->Stretch());
    } else if (c.IsContainer()) {
      Collect(c.Children(), left, top, area);
    }
  }
}

void Compositor::AddPicture(const Picture& picture, const PxRect& at, const PxRect& clip,
                            bool stretch) {
  Layer layer;
  layer.picture = &picture;
  layer.x = at.left;
  layer.y = at.top;
  int width = stretch ? at.right - at.left : picture.WidthPx();
  int height = stretch ? at.bottom - at.top : picture.HeightPx();
  if (stretch) {
    layer.stretch_width = width;
    layer.stretch_height = height;
  }
  layer.area = {std::max(clip.left, at.left), std::max(clip.top, at.top),
                std::min(clip.right, at.left + width), std::min(clip.bottom, at.top + height)};
  if (layer.area.Empty()) return;
  // Pictures whose format allows transparency count as see-through and never hide what lies below.
  layer.opaque = picture.Opaque();
  layers_.push_back(layer);
}

// The target's part of `area`.
Compositor::PxRect Compositor::InTarget(const PxRect& area) const {
  return {std::max(area.left, target_->left), std::max(area.top, target_->top),
          std::min(area.right, target_->left + target_->width),
          std::min(area.bottom, target_->top + target_->height)};
}

void Compositor::Fill(const PxRect& whole_area, std::uint32_t rgb) {
  auto r = static_cast<std::uint8_t>(rgb >> 16), g = static_cast<std::uint8_t>(rgb >> 8),
       b = static_cast<std::uint8_t>(rgb);
  bool rgba = target_->order == PixelOrder::kRgba;
  const std::uint8_t pixel[4] = {rgba ? r : b, g, rgba ? b : r, 255};
  PxRect area = InTarget(whole_area);
  if (area.Empty()) return;
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint8_t* row = target_->At(area.left, y);
    // Fill the first pixel, then double the filled part until the run is done.
    std::memcpy(row, pixel, 4);
    std::size_t done = 4, total = static_cast<std::size_t>(area.right - area.left) * 4;
    while (done < total) {
      std::size_t n = std::min(done, total - done);
      std::memcpy(row + done, row, n);
      done += n;
    }
  }
}

void Compositor::Draw(const Sprite& sprite, int x, int y, const PxRect& layer_area) {
  const RgbaImage& image = sprite.Image();
  PxRect area = InTarget(layer_area);
  int top = std::max(area.top, y), bottom = std::min(area.bottom, y + image.height);
  bool swap = target_->order != order_;
  if (sprite.Opaque()) {
    int from = std::max(area.left, x), to = std::min(area.right, x + image.width);
    if (from >= to || top >= bottom) return;
    // Row after row by pointer steps: the rows of a preview are short, so what each row costs
    // besides its copy counts.
    std::uint8_t* out = target_->At(from, top);
    const std::uint8_t* in = image.At(from - x, top - y);
    for (int row = top; row < bottom; ++row, out += target_->stride, in += image.Stride()) {
      CopyPixels(out, in, to - from, swap);
    }
    return;
  }
  for (int row = top; row < bottom; ++row) {
    int sy = row - y;
    for (const OpaqueRun* run = sprite.RunsBegin(sy); run != sprite.RunsEnd(sy); ++run) {
      int from = std::max(x + run->begin, area.left), to = std::min(x + run->end, area.right);
      if (from >= to) continue;
      CopyPixels(target_->At(from, row), image.At(from - x, sy), to - from, swap);
    }
  }
}

}  // namespace rivo::rt
