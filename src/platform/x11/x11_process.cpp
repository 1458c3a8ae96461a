#include "platform/x11/x11_process.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/runtime/forms/form.h"
#include "platform/x11/x_errors.h"

namespace rivo::x11 {

X11Process::X11Process(Display* display, Host host, front_end::ProgramSettings& settings,
                       int signal_fd)
    : ProgramProcess(&settings),
      display_(display),
      host_(host),
      signal_fd_(signal_fd),
      presenter_(display, host.window, host.visual, host.depth),
      decoder_(presenter_.Order()) {
  if (host_.own) {
    wm_delete_window_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    // The hidden cursor: an empty 1 x 1 bitmap.
    char none = 0;
    Pixmap empty = XCreateBitmapFromData(display_, host_.window, &none, 1, 1);
    XColor black{};
    blank_cursor_ = XCreatePixmapCursor(display_, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display_, empty);
  }
}

X11Process::~X11Process() {
  if (blank_cursor_) XFreeCursor(display_, blank_cursor_);
}

void X11Process::Attach(rt::Runtime& runtime) {
  // The host enters the model under its X id.
  AttachToHost(runtime, static_cast<Hwnd>(host_.window), host_.width, host_.height);
  resized_ = false;
  stale_ = false;
}

X11Process::Outcome X11Process::RunUntilEndedOrResized() {
  const int display_fd = ConnectionNumber(display_);
  for (;;) {
    while (!Ended() && XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      HandleEvent(event);
    }
    DeliverPosted();
    if (!Ended() && WindowGone()) HostGone();
    if (!Ended() && !OtherError().empty()) {
      std::fprintf(stderr, "rivo: the display refused a request: %s\n", OtherError().c_str());
      EndProgram(1);
    }
    if (Ended()) return Outcome::kEnded;
    if (resized_) return Outcome::kResized;

    RunDueTimers();
    if (stale_ && !Ended()) {
      stale_ = false;
      PutFrame(0, 0, host_.width, host_.height);
    }
    if (Ended()) return Outcome::kEnded;
    XFlush(display_);
    if (XPending(display_) > 0 || WindowGone()) continue;

    // Sleep until the display has something, a signal comes or the next tick is due.
    pollfd fds[2] = {{display_fd, POLLIN, 0}, {signal_fd_, POLLIN, 0}};
    if (poll(fds, 2, MsUntilTimers()) < 0 && errno != EINTR) {
      std::perror("rivo: poll");
      EndProgram(1);
    }
    // The front end reads which signal came, and ends the run or starts it again.
    if (fds[1].revents & POLLIN) return Outcome::kSignalled;
  }
}

void X11Process::HandleEvent(XEvent& event) {
  switch (event.type) {
    case Expose:
      // A stale frame is put whole before the loop sleeps; only a current one is put in parts.
      if (event.xexpose.window == host_.window && !stale_) {
        PutFrame(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
      }
      break;
    case ConfigureNotify:
      if (event.xconfigure.window == host_.window &&
          (event.xconfigure.width != host_.width || event.xconfigure.height != host_.height)) {
        host_.width = event.xconfigure.width;
        host_.height = event.xconfigure.height;
        resized_ = true;
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == host_.window) HostGone();
      break;
    case KeyPress: {
      // Only in a window of its own, and only these keys: the slideshow is for looking at.
      KeySym key = XLookupKeysym(&event.xkey, 0);
      if (host_.own && (key == XK_Escape || key == XK_q)) EndProgram(0);
      break;
    }
    case ClientMessage:
      if (host_.own && event.xclient.data.l[0] == static_cast<long>(wm_delete_window_)) {
        EndProgram(0);
      }
      break;
    default:
      break;
  }
}

void X11Process::PutFrame(int x, int y, int width, int height) {
  rt::Form* form = ActiveForm();
  if (const rt::RgbaImage* frame = form ? CurrentFrame(*form) : nullptr) {
    presenter_.Put(*frame, x, y, width, height);
  }
}

// --- What the model leaves to the platform ---

void X11Process::RunModalLoop(rt::Form& form) {
  // No mode of this program shows a modal form; should one come, it runs on the same loop, and
  // any signal ends the program.
  while (form.Loaded() && !Ended()) {
    Outcome outcome = RunUntilEndedOrResized();
    if (outcome == Outcome::kResized) resized_ = false;
    if (outcome == Outcome::kSignalled) EndProgram(0);
  }
}

std::int32_t X11Process::GetCursorPos(Point& point) {
  ::Window root = 0, child = 0;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned mask = 0;
  if (!XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y, &x, &y,
                     &mask)) {
    return 0;
  }
  point = {root_x, root_y};
  return 1;
}

void X11Process::ShowHostCursor(bool visible) {
  // Hidden over the program's own window only; another program's window keeps its cursor.
  if (!host_.own) return;
  if (visible) {
    XUndefineCursor(display_, host_.window);
  } else {
    XDefineCursor(display_, host_.window, blank_cursor_);
  }
}

}  // namespace rivo::x11
