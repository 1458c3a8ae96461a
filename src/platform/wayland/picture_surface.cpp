/*
 * Keeps the slideshow's picture as a subsurface over its output's surface. Lend picks the part of
 * the frame to compose, widened to whole logical pixels, and takes a pool buffer for it. Show then
 * attaches that buffer, places and scales the subsurface through the viewport, and commits it.
 * Show works on the buffer and areas stored by the Lend just before it. Every commit of the
 * picture is followed by one of the parent, which carries the subsurface's position.
 */
#include "platform/wayland/picture_surface.h"

#include "platform/wayland/protocols.h"

namespace rivo::wayland {

PictureSurface::PictureSurface(Connection& c, wl_surface* parent)
    : parent_(parent),
      surface_(wl_compositor_create_surface(c.compositor)),
      subsurface_(wl_subcompositor_get_subsurface(c.subcompositor, surface_, parent)),
      viewport_(wp_viewporter_get_viewport(c.viewporter, surface_)),
      pool_(c.shm) {
  // An empty input region lets every pointer event fall through to the parent surface.
  wl_region* none = wl_compositor_create_region(c.compositor);
  wl_surface_set_input_region(surface_, none);
  wl_region_destroy(none);
}

PictureSurface::~PictureSurface() {
  wp_viewport_destroy(viewport_);
  wl_subsurface_destroy(subsurface_);
  wl_surface_destroy(surface_);
}

PictureSurface::Lending PictureSurface::Lend(rt::PixelRect drawn, int pixels_x, int logical_x,
                                             int pixels_y, int logical_y) {
  rt::PixelRect area = rt::OnWholeLogicalPixels(drawn, pixels_x, logical_x, pixels_y, logical_y);
  if (area.Empty()) {
    // Hiding: attaching no buffer unmaps the subsurface. Clearing placed_ makes the next Show set
    // the position and destination again.
    if (!placed_.Empty()) {
      wl_surface_attach(surface_, nullptr, 0, 0);
      wl_surface_commit(surface_);
      wl_surface_commit(parent_);
      placed_ = {};
    }
    return {};
  }
  auto lent = pool_.Take(area.Width(), area.Height());
  // With no free buffer, lent_ and area_ keep their last values, so a Show at this point would
  // reuse the last lend.
  if (!lent) return {.busy = true};
  lent_ = lent->buffer;
  // logical_ below maps area_ onto the output's surface. With 3840 pixels over 1920 logical, an
  // area left of 100 lands at logical 50.
  area_ = area;
  // Whole numbers: the edges fall on whole logical pixels.
  logical_ = {area.left * logical_x / pixels_x, area.top * logical_y / pixels_y,
              area.right * logical_x / pixels_x, area.bottom * logical_y / pixels_y};
  return {false, rt::ComposeTarget{lent_->Pixels(), area.Width(), area.Height(),
                                   static_cast<std::size_t>(area.Width()) * 4,
                                   rt::PixelOrder::kBgra, area.left, area.top, lent->holds_last}};
}

void PictureSurface::Show(rt::PixelRect damage) {
  // Damage is clipped to the lent area, then shifted into the buffer's own coordinates, which is
  // what damage_buffer counts from.
  damage = rt::Intersect(damage, area_);
  if (logical_ != placed_) {
    // The place is the parent's state: it comes with the parent's commit below.
    wl_subsurface_set_position(subsurface_, logical_.left, logical_.top);
    wp_viewport_set_destination(viewport_, logical_.Width(), logical_.Height());
  }
  wl_surface_attach(surface_, lent_->Buffer(), 0, 0);
  wl_surface_damage_buffer(surface_, damage.left - area_.left, damage.top - area_.top,
                           damage.Width(), damage.Height());
  wl_surface_commit(surface_);
  wl_surface_commit(parent_);
  // Recorded after the commits, so a later Show that keeps the same area sends no new position or
  // destination.
  placed_ = logical_;
}

}  // namespace rivo::wayland
