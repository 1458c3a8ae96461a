#include "platform/x11/x11_back_end.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/front_end/saver_mode.h"
#include "platform/runtime/forms/form.h"
#include "platform/x11/x_errors.h"

namespace rivo::x11 {

namespace {

constexpr int kOwnWindowWidth = 1024;
constexpr int kOwnWindowHeight = 768;
constexpr int kDpi = 96;

}  // namespace

X11BackEnd::~X11BackEnd() {
  presenter_.reset();
  if (blank_cursor_) XFreeCursor(display_, blank_cursor_);
  if (own_) XDestroyWindow(display_, host_);
  if (display_) XCloseDisplay(display_);
}

// --- front_end::BackEnd ---

std::string X11BackEnd::Connect() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return "cannot open the display: DISPLAY is not set";
  display_ = XOpenDisplay(nullptr);
  if (!display_) return std::string("cannot open the display '") + name + "'";
  InstallErrorHandlers();
  return {};
}

std::string X11BackEnd::OpenHost(const front_end::Options& options,
                                 front_end::ProgramSettings& settings, int signal_fd) {
  UseSettings(settings, signal_fd);
  return FindHost(options);
}

std::string X11BackEnd::FindHost(const front_end::Options& options) {
  using front_end::Target;
  ::Window root = DefaultRootWindow(display_);
  if (options.target == Target::kOwnWindow) {
    unsigned long black = BlackPixel(display_, DefaultScreen(display_));
    host_ = XCreateSimpleWindow(display_, root, 0, 0, kOwnWindowWidth, kOwnWindowHeight, 0, black,
                                black);
    own_ = true;
    XStoreName(display_, host_, "Rivo");
    XClassHint class_hint{const_cast<char*>("rivo"), const_cast<char*>("Rivo")};
    XSetClassHint(display_, host_, &class_hint);
    wm_delete_window_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display_, host_, &wm_delete_window_, 1);
    // The hidden cursor: an empty 1 x 1 bitmap.
    char none = 0;
    Pixmap empty = XCreateBitmapFromData(display_, host_, &none, 1, 1);
    XColor black_colour{};
    blank_cursor_ = XCreatePixmapCursor(display_, empty, empty, &black_colour, &black_colour, 0, 0);
    XFreePixmap(display_, empty);
  } else if (options.target == Target::kWindowId) {
    host_ = options.window_id;
  } else {
    host_ = root;
    if (const char* named = std::getenv("XSCREENSAVER_WINDOW"); named && *named) {
      auto id = front_end::ParseWindowId(named);
      if (!id) return std::string("XSCREENSAVER_WINDOW is not a window id: '") + named + "'";
      host_ = *id;
    }
  }

  // Another program's window is only drawn on and watched for its size and its end; a window of
  // our own also takes the keys that end the program, and its close box. Watched before its size
  // is read: a host that resizes its window just after starting us must not slip between the two.
  XWindowAttributes attributes{};
  {
    ErrorTrap trap(display_);
    XSelectInput(display_, host_,
                 StructureNotifyMask | ExposureMask | (own_ ? KeyPressMask : NoEventMask));
    Status ok = XGetWindowAttributes(display_, host_, &attributes);
    XSync(display_, False);
    if (!ok || trap.Caught()) return "there is no window " + front_end::WindowIdText(host_);
  }
  // An input-only window has no pixels: every drawing request on it fails.
  if (attributes.c_class == InputOnly) {
    return "window " + front_end::WindowIdText(host_) +
           " is an input-only window and cannot be drawn on";
  }
  width_ = attributes.width;
  height_ = attributes.height;
  presenter_.emplace(display_, host_, attributes.visual, attributes.depth);
  decoder_.emplace(presenter_->Order());

  if (own_) XMapWindow(display_, host_);
  return {};
}

void X11BackEnd::Attach(rt::Runtime& runtime) {
  ProgramProcess::Attach(runtime);
  // The host enters the model under its X id: a preview's parent, the size it is laid out for.
  WindowTable().AddHostWindow(static_cast<Hwnd>(host_), {0, 0, width_, height_});
}

// --- The event loop's hooks ---

bool X11BackEnd::BeforeSleep() {
  XFlush(display_);
  return XPending(display_) > 0 || WindowGone();
}

void X11BackEnd::AfterWake(short) {
  while (!Ended() && XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    HandleEvent(event);
  }
}

std::optional<front_end::RunOutcome> X11BackEnd::HostChanged() {
  if (WindowGone()) HostGone();
  if (!Ended() && !OtherError().empty()) {
    std::fprintf(stderr, "rivo: the display refused a request: %s\n", OtherError().c_str());
    EndProgram(1);
  }
  if (std::exchange(resized_, false)) return front_end::RunOutcome::kResized;
  return std::nullopt;
}

bool X11BackEnd::ShowFrame(rt::Form& form, const rt::RgbaImage& frame) {
  presenter_->Put(frame, {0, 0, width_, height_}, FormWindow(form)->frame->Drawn());
  return true;
}

void X11BackEnd::HandleEvent(XEvent& event) {
  switch (event.type) {
    case Expose:
      // A stale frame is put whole before the loop sleeps; only a current one is put in parts.
      if (event.xexpose.window == host_ && !FrameChanged()) {
        PutFrame(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
      }
      break;
    case ConfigureNotify:
      if (event.xconfigure.window == host_ &&
          (event.xconfigure.width != width_ || event.xconfigure.height != height_)) {
        width_ = event.xconfigure.width;
        height_ = event.xconfigure.height;
        resized_ = true;
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == host_) HostGone();
      break;
    case KeyPress: {
      // Only in a window of its own, and only these keys: the slideshow is for looking at.
      KeySym key = XLookupKeysym(&event.xkey, 0);
      if (own_ && (key == XK_Escape || key == XK_q)) EndProgram(0);
      break;
    }
    case ClientMessage:
      if (own_ && event.xclient.data.l[0] == static_cast<long>(wm_delete_window_)) EndProgram(0);
      break;
    default:
      break;
  }
}

void X11BackEnd::PutFrame(int x, int y, int width, int height) {
  rt::Form* form = ActiveForm();
  if (const rt::RgbaImage* frame = form ? CurrentFrame(*form) : nullptr) {
    presenter_->Put(*frame, {x, y, x + width, y + height}, FormWindow(*form)->frame->Drawn());
  }
}

// --- What the model leaves to the platform ---

std::string X11BackEnd::CommandLine() {
  return front_end::SaverCommandLine(width_, height_, host_);
}

rt::ScreenMetrics X11BackEnd::Screen() {
  return {width_, height_, kDpi, kDpi};
}

std::int32_t X11BackEnd::GetCursorPos(Point& point) {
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

void X11BackEnd::ShowHostCursor(bool visible) {
  // Hidden over the program's own window only; another program's window keeps its cursor.
  if (!own_) return;
  if (visible) {
    XUndefineCursor(display_, host_);
  } else {
    XDefineCursor(display_, host_, blank_cursor_);
  }
}

}  // namespace rivo::x11
