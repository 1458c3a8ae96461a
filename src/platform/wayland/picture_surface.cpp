#include "platform/wayland/picture_surface.h"

#include <cmath>

#include "platform/wayland/protocols.h"

namespace rivo::wayland {

PictureSurface::PictureSurface(Connection& c, wl_surface* parent)
    : parent_(parent),
      surface_(wl_compositor_create_surface(c.compositor)),
      subsurface_(wl_subcompositor_get_subsurface(c.subcompositor, surface_, parent)),
      viewport_(wp_viewporter_get_viewport(c.viewporter, surface_)),
      pool_(c.shm) {
  wl_region* none = wl_compositor_create_region(c.compositor);
  wl_surface_set_input_region(surface_, none);
  wl_region_destroy(none);
}

PictureSurface::~PictureSurface() {
  wp_viewport_destroy(viewport_);
  wl_subsurface_destroy(subsurface_);
  wl_surface_destroy(surface_);
}

std::optional<rt::ComposeTarget> PictureSurface::Lend(rt::PixelRect area, double scale_x,
                                                      double scale_y) {
  auto lent = pool_.Take(area.Width(), area.Height());
  if (!lent) return std::nullopt;
  lent_ = lent->buffer;
  area_ = area;
  logical_ = {static_cast<int>(std::lround(area.left / scale_x)),
              static_cast<int>(std::lround(area.top / scale_y)),
              static_cast<int>(std::lround(area.right / scale_x)),
              static_cast<int>(std::lround(area.bottom / scale_y))};
  return rt::ComposeTarget{lent_->Pixels(),
                           area.Width(),
                           area.Height(),
                           static_cast<std::size_t>(area.Width()) * 4,
                           rt::PixelOrder::kBgra,
                           area.left,
                           area.top,
                           lent->holds_last};
}

void PictureSurface::Show(rt::PixelRect damage) {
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
  placed_ = logical_;
}

void PictureSurface::Hide() {
  if (placed_.Empty()) return;
  wl_surface_attach(surface_, nullptr, 0, 0);
  wl_surface_commit(surface_);
  wl_surface_commit(parent_);
  placed_ = {};
}

}  // namespace rivo::wayland
