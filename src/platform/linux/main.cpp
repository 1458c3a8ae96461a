// rivo: the slideshow screen saver on X11, as the screen-saver daemon starts its display modules
// (--root, --window-id ID) and as a user tries it (--window), and on a Wayland compositor with
// the layer shell (--overlay) when built with its back end. The front end does everything but
// the display (see program.h); this entry only picks the back end the options name. It is the
// program's, not the front end library's, which knows no back end.
#include <memory>
#include <string>

#include "platform/front_end/program.h"
#include "platform/x11/x11_back_end.h"
#ifdef RIVO_WAYLAND
#include "platform/wayland/wayland_back_end.h"
#endif

namespace {

std::unique_ptr<rivo::front_end::BackEnd> BackEndFor(const rivo::front_end::Options& options,
                                                     [[maybe_unused]] std::string& why) {
  if (options.target != rivo::front_end::Target::kOverlay) {
    return std::make_unique<rivo::x11::X11BackEnd>();
  }
#ifdef RIVO_WAYLAND
  return std::make_unique<rivo::wayland::WaylandBackEnd>();
#else
  why = "this rivo was built without its Wayland back end: --overlay is not available";
  return nullptr;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  return rivo::front_end::RunProgram(argc, argv, BackEndFor);
}
