// rivo: the slideshow screen saver on X11, as the screen-saver daemon starts its display modules
// (--root, --window-id ID) and as a user tries it (--window). See Usage() for the options.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/runtime.h"
#include "platform/x11/options.h"
#include "platform/x11/settings_file.h"
#include "platform/x11/x11_process.h"
#include "platform/x11/x_errors.h"
#include "startup/saver_api.h"

namespace {

constexpr int kOwnWindowWidth = 1024;
constexpr int kOwnWindowHeight = 768;

int Fail(const std::string& message) {
  std::fprintf(stderr, "rivo: %s\n", message.c_str());
  return 1;
}

// The window named by the options, made if it is the program's own. False when it does not
// exist; `why` says so.
bool FindHost(Display* display, const rivo::x11::Options& options, rivo::x11::Host& host,
              std::string& why) {
  using rivo::x11::Target;
  ::Window root = DefaultRootWindow(display);
  if (options.target == Target::kOwnWindow) {
    unsigned long black = BlackPixel(display, DefaultScreen(display));
    host.window = XCreateSimpleWindow(display, root, 0, 0, kOwnWindowWidth, kOwnWindowHeight, 0,
                                      black, black);
    host.own = true;
    XStoreName(display, host.window, "Rivo");
    XClassHint class_hint{const_cast<char*>("rivo"), const_cast<char*>("Rivo")};
    XSetClassHint(display, host.window, &class_hint);
    Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, host.window, &delete_window, 1);
  } else if (options.target == Target::kWindowId) {
    host.window = options.window_id;
  } else {
    host.window = root;
    if (const char* named = std::getenv("XSCREENSAVER_WINDOW"); named && *named) {
      auto id = rivo::x11::ParseWindowId(named);
      if (!id) {
        why = std::string("XSCREENSAVER_WINDOW is not a window id: '") + named + "'";
        return false;
      }
      host.window = *id;
    }
  }

  XWindowAttributes attributes{};
  {
    rivo::x11::ErrorTrap trap(display);
    Status ok = XGetWindowAttributes(display, host.window, &attributes);
    XSync(display, False);
    if (!ok || trap.Caught()) {
      char text[32];
      std::snprintf(text, sizeof text, "0x%lx", host.window);
      why = std::string("there is no window ") + text;
      return false;
    }
  }
  host.width = attributes.width;
  host.height = attributes.height;
  host.visual = attributes.visual;
  host.depth = attributes.depth;

  // Another program's window is only drawn on and watched for its size and its end; a window of
  // our own also takes the keys that end the program, and its close box.
  long events = StructureNotifyMask | ExposureMask;
  if (host.own) events |= KeyPressMask;
  XSelectInput(display, host.window, events);
  if (host.own) XMapWindow(display, host.window);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  rivo::x11::ParsedOptions parsed = rivo::x11::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "rivo: %s\n%s", parsed.error.c_str(), rivo::x11::Usage().c_str());
    return 1;
  }
  if (parsed.options.help) {
    std::fputs(rivo::x11::Usage().c_str(), stdout);
    return 0;
  }

  // The ending signals arrive as readable data on the event loop's second descriptor, so that
  // the loop sleeps on one poll and ends cleanly wherever it was.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGHUP);
  sigprocmask(SIG_BLOCK, &ending, nullptr);
  int signal_fd = signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signal_fd < 0) return Fail("cannot watch for signals");

  const char* display_name = std::getenv("DISPLAY");
  if (!display_name || !*display_name) return Fail("cannot open the display: DISPLAY is not set");
  Display* display = XOpenDisplay(nullptr);
  if (!display) return Fail(std::string("cannot open the display '") + display_name + "'");
  rivo::x11::InstallErrorHandlers();

  rivo::x11::Host host;
  std::string why;
  if (!FindHost(display, parsed.options, host, why)) {
    XCloseDisplay(display);
    return Fail(why);
  }

  int status = 0;
  try {
    rivo::x11::X11Process process(display, host, parsed.options,
                                  rivo::x11::SettingsFile(rivo::x11::SettingsFile::DefaultPath()),
                                  signal_fd);
    // One run of the saver per size of the window: a resize lays the slideshow out afresh.
    for (;;) {
      rivo::rt::Runtime runtime(process);
      rivo::SaverApi api(runtime, process);
      process.Attach(runtime);
      api.Run();
      auto outcome = process.RunUntilEndedOrResized();
      process.Detach();
      if (outcome == rivo::x11::X11Process::Outcome::kEnded) break;
    }
    status = process.ExitCode();
  } catch (const std::exception& e) {
    // Not the runtime's error (that has its own handler): something the program cannot go on from.
    status = Fail(e.what());
  }
  if (host.own) XDestroyWindow(display, host.window);
  XCloseDisplay(display);
  return status;
}
