/*
 * Keeps one record per wl_output and puts an overlay-layer surface over each, one of them chosen
 * for the slideshow. Records are bound as the registry announces outputs, and wl_output and
 * xdg-output events fill in mode, transform, scale and name. Cover, after a roundtrip for those,
 * makes the black buffer and covers every output; outputs announced later are covered on arrival.
 * Each layer configure is acknowledged and paints the black pixel at the new size, and the
 * slideshow's picture goes on a PictureSurface over that output's surface. Forget clears every
 * pointer into a record before destroying it.
 */
#include "platform/wayland/outputs.h"

#include <stdexcept>

#include "platform/wayland/protocols.h"

namespace rivo::wayland {

// Listeners receive this record as their data pointer, so it lives behind a unique_ptr and keeps
// its address while outputs_ grows.
struct Output {
  Output(Outputs* all, std::uint32_t id, wl_output* bound)
      : outputs(all), global(id), output(bound) {}
  Outputs* outputs;
  std::uint32_t global;
  wl_output* output;
  zxdg_output_v1* xdg = nullptr;
  std::string name;
  // The mode stays 0 until a current mode arrives; scale stays 1 when no scale event comes.
  int mode_width = 0, mode_height = 0, transform = 0, scale = 1;
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  wp_viewport* viewport = nullptr;
  int width = 0, height = 0;  // the surface's logical size, as the compositor configured it

  // The output's real pixels, upright: a rotated output's mode is the panel's, turned.
  Outputs::Size Pixels() const {
    // With no mode, a 1280 x 720 logical surface at scale 2 gives 2560 x 1440. Odd transforms are
    // the quarter turns, so a 1920 x 1080 mode at transform 1 gives 1080 x 1920.
    if (mode_width <= 0) return {width * scale, height * scale};
    return transform % 2 ? Outputs::Size{mode_height, mode_width}
                         : Outputs::Size{mode_width, mode_height};
  }
  // Objects made on the surface go first, then the surface, then the output they were made for.
  ~Output() {
    if (viewport) wp_viewport_destroy(viewport);
    if (layer) zwlr_layer_surface_v1_destroy(layer);
    if (surface) wl_surface_destroy(surface);
    if (xdg) zxdg_output_v1_destroy(xdg);
    wl_output_destroy(output);
  }
};

namespace {

Output& Of(void* data) {
  return *static_cast<Output*>(data);
}

void OnGeometry(void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t, const char*, const char*, std::int32_t transform) {
  Of(data).transform = transform;
}
void OnMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
            std::int32_t) {
  // Only the current mode is kept; other advertised modes are skipped.
  if (flags & WL_OUTPUT_MODE_CURRENT) Of(data).mode_width = width, Of(data).mode_height = height;
}
void OnScale(void* data, wl_output*, std::int32_t scale) {
  Of(data).scale = scale;
}
const wl_output_listener kOutputListener = {
    .geometry = OnGeometry, .mode = OnMode, .done = kIgnore, .scale = OnScale};

void OnName(void* data, zxdg_output_v1*, const char* name) {
  Of(data).name = name;
}
const zxdg_output_v1_listener kXdgOutputListener = {.logical_position = kIgnore,
                                                    .logical_size = kIgnore,
                                                    .done = kIgnore,
                                                    .name = OnName,
                                                    .description = kIgnore};

void OnConfigure(void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t width,
                 std::uint32_t height) {
  Of(data).outputs->Configured(Of(data), serial, width, height);
}
// Forget destroys this record, layer surface included, and nothing here touches it afterwards.
void OnClosed(void* data, zwlr_layer_surface_v1*) {
  Of(data).outputs->Forget(Of(data));
}
const zwlr_layer_surface_v1_listener kLayerListener = {.configure = OnConfigure,
                                                       .closed = OnClosed};

// The first commit carries no buffer, which makes the compositor answer with a configure; drawing
// waits for that in Configured.
void CoverOutput(Connection& c, Output& o) {
  o.surface = wl_compositor_create_surface(c.compositor);
  o.viewport = wp_viewporter_get_viewport(c.viewporter, o.surface);
  o.layer = zwlr_layer_shell_v1_get_layer_surface(c.layer_shell, o.surface, o.output,
                                                  ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "rivo");
  zwlr_layer_surface_v1_set_anchor(
      o.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                   ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_exclusive_zone(o.layer, -1);         // over panels too, moving nothing
  zwlr_layer_surface_v1_set_keyboard_interactivity(o.layer, 1);  // exclusive: keys come here
  zwlr_layer_surface_v1_add_listener(o.layer, &kLayerListener, &o);
  wl_surface_commit(o.surface);
}

}  // namespace

Outputs::Outputs(Connection& connection) : c_(connection) {}
Outputs::~Outputs() = default;

// Binds at version 2, the lowest version the registry handler passes on. The record is stored
// before its listeners are added, so their data pointer is the address that is kept.
void Outputs::OutputAdded(std::uint32_t global) {
  auto* bound = wl_registry_bind(c_.registry, global, &wl_output_interface, 2);
  auto& o = *outputs_.emplace_back(new Output(this, global, static_cast<wl_output*>(bound)));
  wl_output_add_listener(o.output, &kOutputListener, &o);
  if (c_.xdg_outputs) {
    o.xdg = zxdg_output_manager_v1_get_xdg_output(c_.xdg_outputs, o.output);
    zxdg_output_v1_add_listener(o.xdg, &kXdgOutputListener, &o);
  }
  // black_ exists only once Cover has run, so an output announced afterwards is covered at once,
  // while earlier ones wait for Cover.
  if (black_) CoverOutput(c_, o);
}

void Outputs::OutputRemoved(std::uint32_t global) {
  for (auto& o : outputs_) {
    if (o->global == global) return Forget(*o);
  }
}

void Outputs::Cover(const std::string& output_name) {
  wanted_ = output_name;
  c_.Roundtrip();  // the outputs' names and modes
  // Before Cover, a named slideshow is found by name only, so a name no output has throws here and
  // lists the names known so far.
  if (!wanted_.empty() && !Slideshow()) {
    std::string names;
    for (auto& o : outputs_) names += (names.empty() ? "" : ", ") + o->name;
    throw std::runtime_error("there is no output '" + wanted_ +
                             "' (outputs: " + (names.empty() ? "none" : names) + ")");
  }
  // One black pixel is stretched over each black output. It is the corner of a 2 x 2 buffer, so
  // that a compositor whose scaling overshoots the last row still finds black there.
  black_ = std::make_unique<ShmBuffer>(2, 2, c_.shm);
  // Every output announced so far gets its surface, and each is painted at its first configure.
  for (auto& o : outputs_) CoverOutput(c_, *o);
  wl_display_flush(c_.display);
}

void Outputs::Configured(Output& o, std::uint32_t serial, std::uint32_t width,
                         std::uint32_t height) {
  // Every configure is acknowledged, including one with an unchanged size.
  zwlr_layer_surface_v1_ack_configure(o.layer, serial);
  if (o.width == static_cast<int>(width) && o.height == static_cast<int>(height)) return;
  o.width = static_cast<int>(width);
  o.height = static_cast<int>(height);
  // The destination is in logical units; the source below takes the top-left pixel of the 2 x 2
  // buffer, so that one pixel fills the whole output.
  wp_viewport_set_destination(o.viewport, o.width, o.height);
  // The black is drawn once for each size the compositor gives it; a new run puts the picture on.
  wp_viewport_set_source(o.viewport, 0, 0, wl_fixed_from_int(1), wl_fixed_from_int(1));
  wl_surface_attach(o.surface, black_->Buffer(), 0, 0);
  wl_surface_damage_buffer(o.surface, 0, 0, 1, 1);
  wl_surface_commit(o.surface);
}

// The picture was made on this output's surface, so it goes before that surface does. `o` is
// destroyed by the erase, so nothing may follow it.
void Outputs::Forget(Output& o) {
  if (slideshow_ == &o) slideshow_ = nullptr;
  if (picture_ && picture_->Parent() == o.surface) picture_.reset();
  if (shown_on_ == &o) shown_on_ = nullptr;
  std::erase_if(outputs_, [&](const auto& p) { return p.get() == &o; });
}

Output* Outputs::Slideshow() {
  // The output named for it, else the first one left; a run waits for it to be configured.
  if (slideshow_) return slideshow_;
  for (auto& o : outputs_) {
    if (!wanted_.empty() && o->name == wanted_) return slideshow_ = o.get();
  }
  // While a name is wanted but Cover has not run, an output whose name has not yet arrived is not
  // taken in its place.
  if (!wanted_.empty() && !black_) return nullptr;
  for (auto& o : outputs_) {
    // Before Cover the first output qualifies; after it, only an output with a layer surface does.
    // slideshow_ then stays set until Forget clears it.
    if (!black_ || o->layer) return slideshow_ = o.get();
  }
  return nullptr;
}

bool Outputs::TakeSlideshow() {
  Output* o = Slideshow();
  // A width of 0 means no configure with a size has come yet.
  if (!o || o->width <= 0) return false;
  shown_on_ = o;
  shown_size_ = o->Pixels();
  return true;
}

bool Outputs::SlideshowMoved() const {
  // Compares against what TakeSlideshow kept: another output chosen since, or a mode, transform or
  // scale change that alters Pixels, counts as moved.
  return slideshow_ != shown_on_ || (slideshow_ && slideshow_->Pixels() != shown_size_);
}

PictureSurface::Lending Outputs::LendPicture(Size frame, rt::PixelRect drawn) {
  // Slideshow() runs first, so that after the old output was forgotten, a newly chosen one makes
  // SlideshowMoved true.
  Output* o = Slideshow();
  if (!o || !o->width || SlideshowMoved() || frame != shown_size_) {
    return {};  // a new run comes for the new size
  }
  // The picture is remade when the slideshow's surface changed; the old one is destroyed before
  // the new one is created.
  if (!picture_ || picture_->Parent() != o->surface) {
    picture_.reset();
    picture_ = std::make_unique<PictureSurface>(c_, o->surface);
  }
  return picture_->Lend(drawn, frame.width, o->width, frame.height, o->height);
}

void Outputs::ShowPicture(rt::PixelRect damage) {
  // Does nothing until a picture has been lent.
  if (picture_) picture_->Show(damage);
}

std::optional<SurfaceShows> Outputs::Find(wl_surface* surface) const {
  for (auto& o : outputs_) {
    if (o->surface != surface) continue;
    // Other outputs' surfaces, and the slideshow's before it has a size, report scale 1. A
    // 2560-pixel output configured 1280 wide gives scale_x 2.
    if (o.get() != slideshow_ || o->width <= 0) return SurfaceShows{false, 1, 1};
    Size px = o->Pixels();
    return SurfaceShows{true, double(px.width) / o->width, double(px.height) / o->height};
  }
  return std::nullopt;
}

}  // namespace rivo::wayland
