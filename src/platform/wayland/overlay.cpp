/*
 * Runs the whole overlay on one connection. It binds the globals, covers every output with an
 * overlay-layer surface, shows the slideshow's frames in shared-memory buffers, and turns the
 * seat's keyboard and pointer events into calls on the InputSink. Output records come from the
 * registry and take name, mode, transform and scale from wl_output and xdg-output. Cover makes the
 * black buffer and surfaces, each layer configure paints black or resizes the slideshow, and
 * WaitForSlideshow waits for the slideshow's first size. Show copies only changed rows into a
 * buffer the compositor has released, keeping at most two, and Wait runs one poll over the display
 * and a caller's descriptor.
 */
#include "platform/wayland/overlay.h"

#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "viewporter-client-protocol.h"
// The layer shell's header names an argument `namespace`. Clang warns about a macro that hides
// a keyword; here that is the point.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define namespace name_space
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#include "xdg-output-unstable-v1-client-protocol.h"

namespace rivo::wayland {

// Listeners receive this record as their data pointer, so it stays at one address inside its
// unique_ptr. overlay is the way back from those listeners.
struct Overlay::Output {
  Overlay* overlay = nullptr;
  std::uint32_t global = 0;
  wl_output* output = nullptr;
  zxdg_output_v1* xdg = nullptr;
  std::string name;
  int mode_width = 0, mode_height = 0, transform = 0, scale = 1;
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  wp_viewport* viewport = nullptr;
  int width = 0, height = 0;  // the surface's logical size, as the compositor configured it

  void SetMode(int w, int h) { mode_width = w, mode_height = h; }
  // The output's real pixels, upright: a rotated output's mode is the panel's, turned.
  Size Pixels() const {
    // With no mode yet, a 1920 x 1080 logical surface at scale 1 gives 1920 x 1080. A 1920 x 1200
    // mode with transform 3 gives 1200 x 1920.
    if (mode_width <= 0) return {width * scale, height * scale};
    return transform % 2 ? Size{mode_height, mode_width} : Size{mode_width, mode_height};
  }
  // Objects made on the surface go first, then the surface, then the output.
  ~Output() {
    if (viewport) wp_viewport_destroy(viewport);
    if (layer) zwlr_layer_surface_v1_destroy(layer);
    if (surface) wl_surface_destroy(surface);
    if (xdg) zxdg_output_v1_destroy(xdg);
    wl_output_destroy(output);
  }
};

namespace {

// A handler of the events the overlay has no use for.
constexpr auto kIgnore = [](auto...) {};

// What a listener was given for its events.
template <typename T>
T& Of(void* data) {
  // The caller must name the type the listener was registered with; nothing checks it.
  return *static_cast<T*>(data);
}

// Rows [first, last) of the frame that differ from `pixels`, an image of the same size.
std::pair<int, int> ChangedRows(const rt::RgbaImage& frame, const std::uint8_t* pixels) {
  // Trims equal rows from both ends: changes on rows 3 and 10 of a 20-row frame give [3, 11), with
  // the rows between included. An identical frame gives an empty run at {height, height}. `pixels`
  // must use the frame's stride.
  int first = 0, last = frame.height;
  auto same = [&](int y) {
    return !std::memcmp(frame.Row(y), pixels + y * frame.Stride(), frame.Stride());
  };
  while (first < last && same(first)) ++first;
  while (last > first && same(last - 1)) --last;
  return {first, last};
}

// The smallest run of rows that holds both.
std::pair<int, int> Union(std::pair<int, int> a, std::pair<int, int> b) {
  // An empty run adds nothing: Union({0,0},{5,9}) is {5,9}, and Union({2,4},{7,9}) is {2,9}.
  if (a.first >= a.second) return b;
  if (b.first >= b.second) return a;
  return {std::min(a.first, b.first), std::max(a.second, b.second)};
}

}  // namespace

Overlay::Overlay(InputSink& input) : input_(input) {
  display_ = wl_display_connect(nullptr);
  if (!display_) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    throw std::runtime_error(std::string("cannot connect to the Wayland display '") +
                             (name && *name ? name : "wayland-0") + "'");
  }
  // Disconnect checks each member for null, so it copes with whatever Bind did not reach.
  try {
    Bind();
  } catch (...) {
    Disconnect();  // a constructor that throws has no destructor run
    throw;
  }
}

void Overlay::Bind() {
  registry_ = wl_display_get_registry(display_);
  // One static table serves every call; the Overlay comes through `data`.
  static const wl_registry_listener globals = {
      .global =
          [](void* data, wl_registry* registry, std::uint32_t global, const char* interface,
             std::uint32_t version) {
            auto* self = static_cast<Overlay*>(data);
            std::string_view name = interface;
            // Binds at the version named, never the one announced. Only the seat is guarded, so a
            // second seat is ignored, while a repeated compositor or shm announcement is bound
            // again over the first.
            auto bind = [&]<typename T>(T*& proxy, const wl_interface& i, std::uint32_t v) {
              proxy = static_cast<T*>(wl_registry_bind(registry, global, &i, v));
            };
            if (name == wl_compositor_interface.name) {
              bind(self->compositor_, wl_compositor_interface, 4);
            } else if (name == wl_shm_interface.name) {
              bind(self->shm_, wl_shm_interface, 1);
            } else if (name == zwlr_layer_shell_v1_interface.name) {
              bind(self->layer_shell_, zwlr_layer_shell_v1_interface, 1);
            } else if (name == wp_viewporter_interface.name) {
              bind(self->viewporter_, wp_viewporter_interface, 1);
            } else if (name == zxdg_output_manager_v1_interface.name && version >= 2) {
              bind(self->xdg_outputs_, zxdg_output_manager_v1_interface, 2);
            } else if (name == wl_seat_interface.name && !self->seat_) {
              bind(self->seat_, wl_seat_interface, 1);
              // Seat() runs on every capabilities event, adding or dropping the keyboard and
              // pointer.
              static const wl_seat_listener seat = {
                  .capabilities = [](void* d, auto, std::uint32_t c) { Of<Overlay>(d).Seat(c); }};
              wl_seat_add_listener(self->seat_, &seat, self);
            } else if (name == wl_output_interface.name && version >= 2) {
              self->AddOutput(global);
            }
          },
      .global_remove =
          [](void* data, wl_registry*, std::uint32_t global) {
            auto* self = static_cast<Overlay*>(data);
            // Any removed global is looked up among the outputs; globals that are not outputs
            // match none.
            for (auto& o : self->outputs_) {
              // Returns right after Forget, because Forget erases the record from the vector being
              // looped over.
              if (o->global == global) return self->Forget(*o);
            }
          }};
  wl_registry_add_listener(registry_, &globals, this);
  // The roundtrip delivers the announcements above before the required globals are checked.
  Dispatched(wl_display_roundtrip(display_));

  // Without a seat there is no input, and without the xdg-output manager outputs have no names.
  const char* missing = !layer_shell_           ? "layer shell (wlr-layer-shell)"
                        : !compositor_ || !shm_ ? "shared-memory surfaces"
                        : !viewporter_          ? "viewporter"
                                                : nullptr;
  if (missing) {
    throw std::runtime_error(std::string("the Wayland compositor offers no ") + missing +
                             ": --overlay needs one that does, such as sway");
  }
}

void Overlay::Cover(const std::string& output_name) {
  wanted_ = output_name;
  Dispatched(wl_display_roundtrip(display_));  // the outputs' names and modes
  if (!wanted_.empty() && !Slideshow()) {
    std::string names;
    for (auto& o : outputs_) names += (names.empty() ? "" : ", ") + o->name;
    throw std::runtime_error("there is no output '" + wanted_ +
                             "' (outputs: " + (names.empty() ? "none" : names) + ")");
  }
  // One black pixel is stretched over each black output. It is the corner of a 2 x 2 buffer, so
  // that a compositor whose scaling overshoots the last row still finds black there.
  black_ = ShmBuffer::Make(shm_, 2, 2);  // black as it comes
  // From here on, AddOutput covers new outputs at once, and Slideshow picks only outputs that have
  // a layer surface.
  covering_ = true;
  for (auto& o : outputs_) CoverOutput(*o);
  // Sends the first commits now rather than at the next Wait.
  wl_display_flush(display_);
}

Overlay::~Overlay() {
  Disconnect();
}

void Overlay::Disconnect() {
  // Buffers, the black pixel and the outputs hold proxies made from the globals below, so they go
  // first. Each pointer is nulled afterwards, so a repeated call destroys nothing twice.
  buffers_.clear();
  black_.reset();
  outputs_.clear();
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (pointer_) wl_pointer_destroy(pointer_);
  if (seat_) wl_seat_destroy(seat_);
  if (xdg_outputs_) zxdg_output_manager_v1_destroy(xdg_outputs_);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (layer_shell_) zwlr_layer_shell_v1_destroy(layer_shell_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  if (display_) wl_display_disconnect(display_);
  keyboard_ = nullptr;
  pointer_ = nullptr;
  seat_ = nullptr;
  xdg_outputs_ = nullptr;
  viewporter_ = nullptr;
  layer_shell_ = nullptr;
  shm_ = nullptr;
  compositor_ = nullptr;
  registry_ = nullptr;
  display_ = nullptr;
}

void Overlay::AddOutput(std::uint32_t global) {
  auto o = std::make_unique<Output>();
  o->overlay = this;
  o->global = global;
  // The record's address is given to the listeners before the unique_ptr moves into outputs_; the
  // move keeps that address.
  o->output = static_cast<wl_output*>(wl_registry_bind(registry_, global, &wl_output_interface, 2));
  static const wl_output_listener output = {
      .geometry = [](void* d, auto, auto, auto, auto, auto, auto, auto, auto,
                     std::int32_t t) { static_cast<Output*>(d)->transform = t; },
      .mode =
          [](void* d, auto, std::uint32_t flags, std::int32_t w, std::int32_t h, auto) {
            // Only the current mode is kept.
            if (flags & WL_OUTPUT_MODE_CURRENT) static_cast<Output*>(d)->SetMode(w, h);
          },
      .done = kIgnore,
      .scale = [](void* d, auto, std::int32_t s) { static_cast<Output*>(d)->scale = s; }};
  wl_output_add_listener(o->output, &output, o.get());
  if (xdg_outputs_) {
    o->xdg = zxdg_output_manager_v1_get_xdg_output(xdg_outputs_, o->output);
    static const zxdg_output_v1_listener xdg = {
        .logical_position = kIgnore,
        .logical_size = kIgnore,
        .done = kIgnore,
        .name = [](void* d, auto, const char* name) { static_cast<Output*>(d)->name = name; },
        .description = kIgnore};
    zxdg_output_v1_add_listener(o->xdg, &xdg, o.get());
  }
  outputs_.push_back(std::move(o));
  // covering_ means Cover has run, so this output needs its surface now.
  if (covering_) CoverOutput(*outputs_.back());
}

void Overlay::CoverOutput(Output& o) {
  o.surface = wl_compositor_create_surface(compositor_);
  o.viewport = wp_viewporter_get_viewport(viewporter_, o.surface);
  o.layer = zwlr_layer_shell_v1_get_layer_surface(layer_shell_, o.surface, o.output,
                                                  ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "rivo");
  zwlr_layer_surface_v1_set_anchor(
      o.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                   ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_exclusive_zone(o.layer, -1);         // over panels too, moving nothing
  zwlr_layer_surface_v1_set_keyboard_interactivity(o.layer, 1);  // exclusive: keys come here
  // configure and closed reach the Overlay through the record's back pointer.
  static const zwlr_layer_surface_v1_listener layer = {
      .configure =
          [](void* d, auto, std::uint32_t serial, std::uint32_t w, std::uint32_t h) {
            Of<Output>(d).overlay->Configured(Of<Output>(d), serial, w, h);
          },
      .closed = [](void* d, auto) { Of<Output>(d).overlay->Forget(Of<Output>(d)); }};
  zwlr_layer_surface_v1_add_listener(o.layer, &layer, &o);
  // A commit with no buffer makes the compositor send the first configure.
  wl_surface_commit(o.surface);
}

void Overlay::Configured(Output& o, std::uint32_t serial, std::uint32_t width,
                         std::uint32_t height) {
  // Each configure is acknowledged, even one that leaves the size unchanged.
  zwlr_layer_surface_v1_ack_configure(o.layer, serial);
  if (o.width == static_cast<int>(width) && o.height == static_cast<int>(height)) return;
  o.width = static_cast<int>(width);
  o.height = static_cast<int>(height);
  wp_viewport_set_destination(o.viewport, o.width, o.height);
  // The slideshow's output is never painted black here; Slideshow() may choose this output for the
  // first time at this call.
  if (&o == Slideshow()) {
    if (displayed_) wl_surface_commit(o.surface);  // the new size; the frame follows if it changed
    return;
  }
  // A black output is drawn once for each size the compositor gives it.
  wp_viewport_set_source(o.viewport, 0, 0, wl_fixed_from_int(1), wl_fixed_from_int(1));
  wl_surface_attach(o.surface, black_->Buffer(), 0, 0);
  wl_surface_damage_buffer(o.surface, 0, 0, 1, 1);
  wl_surface_commit(o.surface);
}

void Overlay::Forget(Output& o) {
  if (pointer_over_ == &o) pointer_over_ = nullptr;
  // The buffers were attached to this output's surface. Dropping them with displayed_ makes the
  // next Show start from a whole frame.
  if (slideshow_ == &o) {
    slideshow_ = nullptr;
    buffers_.clear();
    displayed_ = nullptr;
  }
  if (shown_on_ == &o) shown_on_ = nullptr;
  // `o` is destroyed here, so nothing after this may touch it.
  std::erase_if(outputs_, [&](const auto& p) { return p.get() == &o; });
}

Overlay::Output* Overlay::Slideshow() {
  // The output named for it, else the first one left; a run waits for it to be configured.
  if (slideshow_) return slideshow_;
  for (auto& o : outputs_) {
    if (!wanted_.empty() && o->name == wanted_) return slideshow_ = o.get();
  }
  // While a name is wanted and Cover has not run, only an exact name match counts.
  if (!wanted_.empty() && !covering_) return nullptr;
  for (auto& o : outputs_) {
    // Once covering, only an output with a layer surface qualifies. slideshow_ then stays set
    // until Forget.
    if (!covering_ || o->layer) return slideshow_ = o.get();
  }
  return nullptr;
}

std::optional<Overlay::Size> Overlay::WaitForSlideshow(int other_fd) {
  // Waits with no timeout until the slideshow's output has a configured width. Returns nullopt as
  // soon as other_fd is readable, ready or not. Show requires frames to match the pixel size kept
  // here.
  for (;;) {
    if (Output* o = Slideshow(); o && o->width > 0) {
      shown_on_ = o;
      shown_size_ = o->Pixels();
      return shown_size_;
    }
    if (Wait(-1, other_fd)) return std::nullopt;
  }
}

bool Overlay::SlideshowMoved() const {
  return slideshow_ != shown_on_ || (slideshow_ && slideshow_->Pixels() != shown_size_);
}

// Returns false only when both buffers are still held by the compositor. A dropped frame of the
// wrong size, or one identical to what is shown, also returns true.
bool Overlay::Show(const rt::RgbaImage& frame) {
  Output* o = Slideshow();
  // A frame of another size than the one WaitForSlideshow took is dropped.
  if (!o || !o->width || SlideshowMoved() || Size{frame.width, frame.height} != shown_size_) {
    return true;  // a new run comes for the new size
  }
  // All buffers share one size, so the first one is checked.
  if (!buffers_.empty() && Size{buffers_[0]->Width(), buffers_[0]->Height()} != shown_size_) {
    buffers_.clear();  // made for the size before
    displayed_ = nullptr;
  }
  // The buffer on screen when the compositor let it go, else the other one, made when first
  // needed: a compositor that reads a buffer until the next commit gets a second.
  ShmBuffer* target = displayed_ && !displayed_->Busy() ? displayed_ : nullptr;
  for (auto& b : buffers_) {
    if (!target && !b->Busy()) target = b.get();
  }
  // Both buffers are held, and the caller must wait for a release.
  if (!target && buffers_.size() >= 2) return false;
  if (!target) {
    target = buffers_.emplace_back(ShmBuffer::Make(shm_, frame.width, frame.height)).get();
  }
  // What changed on the screen; the buffer takes that and whatever it missed before.
  auto damage = displayed_ ? ChangedRows(frame, displayed_->Pixels()) : std::pair{0, frame.height};
  if (target == displayed_ && damage.first >= damage.second) return true;
  // Every buffer, the target included, adds the damage to its stale rows. With the other buffer's
  // stale rows at {40,60} and damage {100,120}, that buffer's stale rows become {40,120}, which it
  // copies when next taken.
  for (auto& b : buffers_) b->stale = Union(b->stale, damage);
  // The target copies its whole stale run, which holds the damage, and the run becomes empty.
  auto [first, last] = std::exchange(target->stale, {0, 0});
  std::memcpy(target->Pixels() + first * frame.Stride(), frame.Row(first),
              (last - first) * frame.Stride());
  if (!displayed_) {  // the output was black, maybe
    // All four set to -1 unsets the source, so the whole buffer maps onto the destination instead
    // of the single black pixel.
    wp_viewport_set_source(o->viewport, wl_fixed_from_int(-1), wl_fixed_from_int(-1),
                           wl_fixed_from_int(-1), wl_fixed_from_int(-1));
  }
  wl_surface_attach(o->surface, target->Buffer(), 0, 0);
  // Only rows that differ from the shown frame are damaged, even when more were copied: the other
  // copied rows already matched the screen.
  wl_surface_damage_buffer(o->surface, 0, damage.first, frame.width, damage.second - damage.first);
  wl_surface_commit(o->surface);
  // The target stays busy until the compositor releases it. displayed_ is what the next frame is
  // compared against.
  target->Attached();
  displayed_ = target;
  return true;
}

bool Overlay::Wait(int timeout_ms, int other_fd) {
  while (wl_display_prepare_read(display_) != 0) Dispatched(wl_display_dispatch_pending(display_));
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    Dispatched(-1);
  }
  // With other_fd below 0 only the display is polled; a timeout of -1 waits with no limit.
  pollfd fds[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {other_fd, POLLIN, 0}};
  // Events are read only on POLLIN from the display; a timeout, an error, or readiness of other_fd
  // alone cancels the read.
  if (poll(fds, other_fd >= 0 ? 2 : 1, timeout_ms) > 0 && (fds[0].revents & POLLIN)) {
    Dispatched(wl_display_read_events(display_));
  } else {
    wl_display_cancel_read(display_);
  }
  Dispatched(wl_display_dispatch_pending(display_));
  // Errors and hang-ups throw only after what arrived has been dispatched.
  if (fds[0].revents & (POLLERR | POLLHUP)) Dispatched(-1);
  // Everything that came is dispatched: a leave with no enter after it is for good.
  if (std::exchange(keyboard_left_, false)) input_.KeyboardTaken();
  wl_display_flush(display_);
  // True only when other_fd was given and is readable; it is never read here.
  return other_fd >= 0 && (fds[1].revents & POLLIN);
}

void Overlay::Dispatched(int result) {
  // A display can hold a protocol error even when the call succeeded, so both are tested.
  if (result < 0 || wl_display_get_error(display_)) {
    throw std::runtime_error("the Wayland compositor went away");
  }
}

void Overlay::HideCursor(bool hidden) {
  // The wish is kept so that the next pointer enter applies it. A null cursor surface hides the
  // cursor, and the call needs the serial of the latest enter.
  cursor_hidden_ = hidden;
  if (pointer_ && pointer_over_ && hidden)
    wl_pointer_set_cursor(pointer_, pointer_serial_, nullptr, 0, 0);
}

void Overlay::Seat(std::uint32_t caps) {
  // Devices come and go with the seat's capabilities: a keyboard plugged in later ends it too.
  if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    static const wl_keyboard_listener keys = {
        .keymap = [](void*, auto, auto, std::int32_t fd, auto) { close(fd); },
        // The keys held down as the saver takes the focus are not pressed at it.
        .enter = [](void* d, auto...) { Of<Overlay>(d).keyboard_left_ = false; },
        .leave = [](void* d, auto...) { Of<Overlay>(d).keyboard_left_ = true; },
        .key =
            [](void* d, auto, auto, auto, std::uint32_t key, std::uint32_t state) {
              // Only presses reach the sink, with the key code as the protocol gives it.
              if (state == WL_KEYBOARD_KEY_STATE_PRESSED) Of<Overlay>(d).input_.KeyPressed(key);
            },
        .modifiers = kIgnore};
    wl_keyboard_add_listener(keyboard_, &keys, this);
  } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && keyboard_) {
    wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
    keyboard_left_ = false;  // the last keyboard went, with a leave: nothing took it
  }
  if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer_) {
    pointer_ = wl_seat_get_pointer(seat_);
    static const wl_pointer_listener pointer = {
        .enter =
            [](void* d, auto, std::uint32_t serial, wl_surface* s, wl_fixed_t x, wl_fixed_t y) {
              // The serial is stored before HideCursor, which passes it to set_cursor.
              Of<Overlay>(d).pointer_serial_ = serial;
              Of<Overlay>(d).HideCursor(Of<Overlay>(d).cursor_hidden_);
              Of<Overlay>(d).PointerAt(s, wl_fixed_to_double(x), wl_fixed_to_double(y));
            },
        .leave = [](void* d, auto, auto, auto) { Of<Overlay>(d).pointer_over_ = nullptr; },
        .motion =
            [](void* d, auto, auto, wl_fixed_t x, wl_fixed_t y) {
              Overlay& self = Of<Overlay>(d);
              if (self.pointer_over_) {
                self.PointerAt(self.pointer_over_->surface, wl_fixed_to_double(x),
                               wl_fixed_to_double(y));
              }
            },
        .button =
            [](void* d, auto, auto, auto, std::uint32_t button, std::uint32_t state) {
              Overlay& self = Of<Overlay>(d);
              if (self.pointer_over_ && state == WL_POINTER_BUTTON_STATE_PRESSED) {
                // The position passed is the last one PointerAt stored in slideshow pixels, even
                // when the press is over a black output.
                self.input_.ButtonPressed(self.pointer_over_ == self.slideshow_, button,
                                          self.pointer_x_, self.pointer_y_);
              }
            },
        .axis = kIgnore};
    wl_pointer_add_listener(pointer_, &pointer, this);
  } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && pointer_) {
    wl_pointer_destroy(pointer_);
    pointer_ = nullptr;
    pointer_over_ = nullptr;
  }
}

void Overlay::PointerAt(wl_surface* surface, double x, double y) {
  // x and y are logical coordinates on the surface. On the slideshow they become output pixels: x
  // 640 on a 1280-wide surface of a 2560-pixel output gives 1280.
  pointer_over_ = nullptr;
  for (auto& o : outputs_) {
    if (o->surface == surface) pointer_over_ = o.get();
  }
  // A surface that belongs to no output reports nothing.
  if (!pointer_over_) return;
  bool on_slideshow = pointer_over_ == slideshow_ && pointer_over_->width > 0;
  if (on_slideshow) {
    Size px = pointer_over_->Pixels();
    pointer_x_ = static_cast<float>(x * px.width / pointer_over_->width);
    pointer_y_ = static_cast<float>(y * px.height / pointer_over_->height);
  }
  // Away from the slideshow, the last slideshow position is passed on unchanged.
  input_.PointerMoved(on_slideshow, pointer_x_, pointer_y_);
}

}  // namespace rivo::wayland
