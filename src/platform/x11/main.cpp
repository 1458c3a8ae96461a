// rivo: the slideshow screen saver on X11, as the screen-saver daemon starts its display modules
// (--root, --window-id ID) and as a user tries it (--window), and on a Wayland compositor with
// the layer shell (--overlay) when built with its back end. The front end does everything but
// the display: see front_end/program.h.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/front_end/program.h"
#include "platform/x11/x11_process.h"
#include "platform/x11/x_errors.h"
#ifdef RIVO_WAYLAND
#include "platform/wayland/wayland_program.h"
#endif

namespace {

using rivo::front_end::Target;

constexpr int kOwnWindowWidth = 1024;
constexpr int kOwnWindowHeight = 768;

std::string Hex(::Window window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

class X11BackEnd final : public rivo::front_end::BackEnd {
 public:
  ~X11BackEnd() override {
    process_.reset();
    if (host_.own) XDestroyWindow(display_, host_.window);
    if (display_) XCloseDisplay(display_);
  }

  std::string Connect() override {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return "cannot open the display: DISPLAY is not set";
    display_ = XOpenDisplay(nullptr);
    if (!display_) return std::string("cannot open the display '") + name + "'";
    rivo::x11::InstallErrorHandlers();
    return {};
  }

  std::string OpenHost(const rivo::front_end::Options& options,
                       rivo::front_end::ProgramSettings& settings, int signal_fd) override {
    if (std::string why = FindHost(options); !why.empty()) return why;
    process_ = std::make_unique<rivo::x11::X11Process>(display_, host_, settings, signal_fd);
    return {};
  }

  rivo::rt::Platform& Platform() override { return *process_; }
  rivo::Services& Sys() override { return *process_; }
  void Attach(rivo::rt::Runtime& runtime) override { process_->Attach(runtime); }
  rivo::front_end::RunOutcome RunUntilEndedOrResized() override {
    return process_->RunUntilEndedOrResized();
  }
  void Detach() override { process_->Detach(); }
  int ExitCode() const override { return process_->ExitCode(); }

 private:
  // The window named by the options, made if it is the program's own; what is wrong when there
  // is none to draw on.
  std::string FindHost(const rivo::front_end::Options& options) {
    ::Window root = DefaultRootWindow(display_);
    if (options.target == Target::kOwnWindow) {
      unsigned long black = BlackPixel(display_, DefaultScreen(display_));
      host_.window = XCreateSimpleWindow(display_, root, 0, 0, kOwnWindowWidth, kOwnWindowHeight, 0,
                                         black, black);
      host_.own = true;
      XStoreName(display_, host_.window, "Rivo");
      XClassHint class_hint{const_cast<char*>("rivo"), const_cast<char*>("Rivo")};
      XSetClassHint(display_, host_.window, &class_hint);
      Atom delete_window = XInternAtom(display_, "WM_DELETE_WINDOW", False);
      XSetWMProtocols(display_, host_.window, &delete_window, 1);
    } else if (options.target == Target::kWindowId) {
      host_.window = options.window_id;
    } else {
      host_.window = root;
      if (const char* named = std::getenv("XSCREENSAVER_WINDOW"); named && *named) {
        auto id = rivo::front_end::ParseWindowId(named);
        if (!id) return std::string("XSCREENSAVER_WINDOW is not a window id: '") + named + "'";
        host_.window = *id;
      }
    }

    XWindowAttributes attributes{};
    {
      rivo::x11::ErrorTrap trap(display_);
      Status ok = XGetWindowAttributes(display_, host_.window, &attributes);
      XSync(display_, False);
      if (!ok || trap.Caught()) return "there is no window " + Hex(host_.window);
    }
    // An input-only window has no pixels: every drawing request on it fails.
    if (attributes.c_class == InputOnly) {
      return "window " + Hex(host_.window) + " is an input-only window and cannot be drawn on";
    }
    host_.width = attributes.width;
    host_.height = attributes.height;
    host_.visual = attributes.visual;
    host_.depth = attributes.depth;

    // Another program's window is only drawn on and watched for its size and its end; a window
    // of our own also takes the keys that end the program, and its close box.
    long events = StructureNotifyMask | ExposureMask;
    if (host_.own) events |= KeyPressMask;
    XSelectInput(display_, host_.window, events);
    if (host_.own) XMapWindow(display_, host_.window);
    return {};
  }

  Display* display_ = nullptr;
  rivo::x11::Host host_;
  std::unique_ptr<rivo::x11::X11Process> process_;
};

std::unique_ptr<rivo::front_end::BackEnd> BackEndFor(const rivo::front_end::Options& options,
                                                     [[maybe_unused]] std::string& why) {
  if (options.target != Target::kOverlay) return std::make_unique<X11BackEnd>();
#ifdef RIVO_WAYLAND
  return std::make_unique<rivo::wayland::WaylandProgram>();
#else
  why = "this rivo was built without its Wayland back end: --overlay is not available";
  return nullptr;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  return rivo::front_end::RunProgram(argc, argv, BackEndFor);
}
