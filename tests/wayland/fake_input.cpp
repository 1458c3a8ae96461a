// Keys and pointer input for the tests on KWin, which offers no virtual keyboard or virtual
// pointer but its own fake-input protocol (served without asking the user when KWin runs with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1). The device lives only while this program runs.
//
//   fake_input STEP...
//
// Each STEP is "to X Y" (an absolute move in the layout's logical coordinates), "by DX DY" (a
// relative move), "click" (the left button pressed and released), "key CODE" (the key of that
// Linux input code pressed and released) or "sleep MS".
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "fake-input-client-protocol.h"

namespace {

org_kde_kwin_fake_input* fake = nullptr;

void Global(void*, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t version) {
  // Keys came with version 4.
  if (!std::strcmp(interface, org_kde_kwin_fake_input_interface.name) && version >= 4) {
    fake = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
  }
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr std::uint32_t kPressed = 1, kReleased = 0;

}  // namespace

int main(int argc, char** argv) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "fake_input: no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener listener = {Global, GlobalRemove};
  wl_registry_add_listener(registry, &listener, nullptr);
  wl_display_roundtrip(display);
  if (!fake) {
    std::fprintf(stderr, "fake_input: the compositor offers no fake input (version 4)\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake, "rivo tests", "input for the tests");
  wl_display_roundtrip(display);
  for (int i = 1; i < argc; ++i) {
    std::string step = argv[i];
    if ((step == "to" || step == "by") && i + 2 < argc) {
      wl_fixed_t x = wl_fixed_from_int(std::atoi(argv[i + 1]));
      wl_fixed_t y = wl_fixed_from_int(std::atoi(argv[i + 2]));
      if (step == "to") {
        org_kde_kwin_fake_input_pointer_motion_absolute(fake, x, y);
      } else {
        org_kde_kwin_fake_input_pointer_motion(fake, x, y);
      }
      i += 2;
    } else if (step == "click") {
      org_kde_kwin_fake_input_button(fake, BTN_LEFT, kPressed);
      org_kde_kwin_fake_input_button(fake, BTN_LEFT, kReleased);
    } else if (step == "key" && i + 1 < argc) {
      auto code = static_cast<std::uint32_t>(std::atoi(argv[++i]));
      org_kde_kwin_fake_input_keyboard_key(fake, code, kPressed);
      org_kde_kwin_fake_input_keyboard_key(fake, code, kReleased);
    } else if (step == "sleep" && i + 1 < argc) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[++i])));
      continue;
    } else {
      std::fprintf(stderr, "fake_input: bad step '%s'\n", step.c_str());
      return 2;
    }
    if (wl_display_roundtrip(display) < 0) {
      std::fprintf(stderr, "fake_input: the compositor refused the input\n");
      return 1;
    }
  }
  org_kde_kwin_fake_input_destroy(fake);
  wl_registry_destroy(registry);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
