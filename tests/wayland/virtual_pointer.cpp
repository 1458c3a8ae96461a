// A pointer device for the tests, as a real one appears to the compositor (the headless back end
// has none): wlr-virtual-pointer. It lives only while this program runs; the cursor stays where
// it left it.
//
//   virtual_pointer WIDTH HEIGHT STEP...
//
// WIDTH x HEIGHT is the size of the output layout; each STEP is "to X Y" (an absolute move in
// layout coordinates), "by DX DY" (a relative move), "click" (the left button pressed and
// released) or "sleep MS".
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

wl_seat* seat = nullptr;
zwlr_virtual_pointer_manager_v1* manager = nullptr;

void Global(void*, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
  if (!std::strcmp(interface, wl_seat_interface.name) && !seat) {
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (!std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name)) {
    manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

std::uint32_t Now() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: virtual_pointer WIDTH HEIGHT [to X Y|by DX DY|click|sleep MS]...\n");
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "virtual_pointer: no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener listener = {Global, GlobalRemove};
  wl_registry_add_listener(registry, &listener, nullptr);
  wl_display_roundtrip(display);
  if (!seat || !manager) {
    std::fprintf(stderr, "virtual_pointer: the compositor offers no virtual pointer\n");
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
  wl_display_roundtrip(display);
  const auto width = static_cast<std::uint32_t>(std::atoi(argv[1]));
  const auto height = static_cast<std::uint32_t>(std::atoi(argv[2]));
  for (int i = 3; i < argc; ++i) {
    std::string step = argv[i];
    if (step == "to" && i + 2 < argc) {
      zwlr_virtual_pointer_v1_motion_absolute(
          pointer, Now(), static_cast<std::uint32_t>(std::atoi(argv[i + 1])),
          static_cast<std::uint32_t>(std::atoi(argv[i + 2])), width, height);
      i += 2;
    } else if (step == "by" && i + 2 < argc) {
      zwlr_virtual_pointer_v1_motion(pointer, Now(), wl_fixed_from_int(std::atoi(argv[i + 1])),
                                     wl_fixed_from_int(std::atoi(argv[i + 2])));
      i += 2;
    } else if (step == "click") {
      zwlr_virtual_pointer_v1_button(pointer, Now(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
      zwlr_virtual_pointer_v1_frame(pointer);
      zwlr_virtual_pointer_v1_button(pointer, Now(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (step == "sleep" && i + 1 < argc) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[++i])));
      continue;
    } else {
      std::fprintf(stderr, "virtual_pointer: bad step '%s'\n", step.c_str());
      return 2;
    }
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwlr_virtual_pointer_manager_v1_destroy(manager);
  wl_seat_destroy(seat);
  wl_registry_destroy(registry);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
