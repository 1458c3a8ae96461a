// A stand-in for a locker: a layer surface on the overlay layer of the output the compositor
// picks, asking for the keyboard (exclusive interactivity) as a locker's does. It writes "shown" to
// standard error once its first frame is committed and "keyboard" when the keyboard enters it, and
// runs until a signal ends it.
//
//   take_keyboard
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/wayland/protocols.h"

namespace {

wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
wl_seat* seat = nullptr;
zwlr_layer_shell_v1* layer_shell = nullptr;
wl_surface* surface = nullptr;
// All four globals are filled in by Global during the first roundtrip in main, and main exits with
// an error unless every one of them is set; shown then stays true once the first buffer has been
// committed.
bool shown = false;

// Binding is by interface name: the compositor at version 4 and the rest at version 1. Only the
// first seat announced is bound, and any later seat is ignored.
void Global(void*, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
  std::string_view i = interface;
  auto bind = [&](const wl_interface& what, std::uint32_t version) {
    return wl_registry_bind(registry, name, &what, version);
  };
  if (i == wl_compositor_interface.name) {
    compositor = static_cast<wl_compositor*>(bind(wl_compositor_interface, 4));
  } else if (i == wl_shm_interface.name) {
    shm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
  } else if (i == wl_seat_interface.name && !seat) {
    seat = static_cast<wl_seat*>(bind(wl_seat_interface, 1));
  } else if (i == zwlr_layer_shell_v1_interface.name) {
    layer_shell = static_cast<zwlr_layer_shell_v1*>(bind(zwlr_layer_shell_v1_interface, 1));
  }
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

// A buffer of one colour (XRGB8888).
wl_buffer* Filled(int width, int height, std::uint32_t colour) {
  // XRGB8888 takes four bytes a pixel, so a 1024 by 768 surface has a stride of 4096 and 3145728
  // bytes in all.
  const int stride = width * 4, bytes = stride * height;
  int fd = memfd_create("take-keyboard", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, bytes) != 0) return nullptr;
  void* map =
      mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) return nullptr;
  auto* pixels = static_cast<std::uint32_t*>(map);
  for (int p = 0; p < width * height; ++p) pixels[p] = colour;
  // Unmapping early keeps the pixels, because they live in the memfd and the compositor maps that
  // file itself.
  munmap(map, static_cast<std::size_t>(bytes));
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, bytes);
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer outlives its pool and the closed descriptor, since the shared memory is freed only
  // when every buffer made from the pool is gone.
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

void Configure(void*, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
               std::uint32_t height) {
  // Every configure is acknowledged, later ones included, before any buffer is attached in reply
  // to it.
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  // A zero width or height leaves the size to the client; with all four edges anchored the
  // compositor normally sends the output size, so drawing waits for a real size, and only the
  // first sized configure draws.
  if (shown || !width || !height) return;
  wl_surface_attach(surface, Filled(static_cast<int>(width), static_cast<int>(height), 0x0000ff00),
                    0, 0);
  wl_surface_damage_buffer(surface, 0, 0, static_cast<std::int32_t>(width),
                           static_cast<std::int32_t>(height));
  wl_surface_commit(surface);
  shown = true;
  std::fprintf(stderr, "shown\n");
}

void Closed(void*, zwlr_layer_surface_v1*) {}

// Says when the keyboard enters the surface; a compositor offers one only while a device is there.
void Keyboard(std::uint32_t capabilities) {
  // The static keyboard persists across capability events: it is released when the seat loses its
  // keyboard and requested again when one comes back.
  static wl_keyboard* keyboard = nullptr;
  if (keyboard && !(capabilities & WL_SEAT_CAPABILITY_KEYBOARD)) {
    wl_keyboard_destroy(keyboard);
    keyboard = nullptr;
  }
  if (keyboard || !(capabilities & WL_SEAT_CAPABILITY_KEYBOARD)) return;
  keyboard = wl_seat_get_keyboard(seat);
  static const wl_keyboard_listener keys = {
      .keymap = [](void*, wl_keyboard*, std::uint32_t, std::int32_t fd,
                   std::uint32_t) { close(fd); },
      .enter = [](void*, wl_keyboard*, std::uint32_t, wl_surface*,
                  wl_array*) { std::fprintf(stderr, "keyboard\n"); },
      .leave = [](void*, wl_keyboard*, std::uint32_t, wl_surface*) {},
      .key = [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
      .modifiers = [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                      std::uint32_t, std::uint32_t) {},
      .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {}};
  wl_keyboard_add_listener(keyboard, &keys, nullptr);
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "take_keyboard: no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener globals = {Global, GlobalRemove};
  wl_registry_add_listener(registry, &globals, nullptr);
  // The roundtrip makes sure every global has been announced before the check below.
  wl_display_roundtrip(display);
  if (!compositor || !shm || !seat || !layer_shell) {
    std::fprintf(stderr, "take_keyboard: the compositor offers no layer shell\n");
    return 1;
  }
  static const wl_seat_listener devices = {
      .capabilities = [](void*, wl_seat*, std::uint32_t caps) { Keyboard(caps); },
      .name = [](void*, wl_seat*, const char*) {}};
  wl_seat_add_listener(seat, &devices, nullptr);

  surface = wl_compositor_create_surface(compositor);
  // With no output given, the compositor picks the one to cover.
  zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
      layer_shell, surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "take-keyboard");
  zwlr_layer_surface_v1_set_anchor(
      layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                 ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  // An exclusive zone of -1 keeps the surface from being moved by other surfaces' zones, so it
  // covers the whole output.
  zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(layer, 1);
  static const zwlr_layer_surface_v1_listener layer_events = {Configure, Closed};
  zwlr_layer_surface_v1_add_listener(layer, &layer_events, nullptr);
  // This first commit carries no buffer; it asks for the first configure, and a buffer may be
  // attached only after that configure arrives.
  wl_surface_commit(surface);
  // Events are handled until dispatch fails, such as when the connection closes, and then the
  // program returns 0.
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
