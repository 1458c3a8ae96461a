// xlib_fill: the least a program can do to put a picture on an X screen, the reference for
// rivo's launch. It maps a window over the whole screen, fills it with one colour (R 32, G 160,
// B 96) once the server says it is visible, and waits until it is ended.
//
//   xlib_fill

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fputs("xlib_fill: cannot open the display\n", stderr);
    return 1;
  }
  int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = ExposureMask;
  Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0,
                                static_cast<unsigned>(DisplayWidth(display, screen)),
                                static_cast<unsigned>(DisplayHeight(display, screen)), 0,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWEventMask, &attributes);
  XMapWindow(display, window);
  XColor colour{};
  colour.red = 32 * 257;
  colour.green = 160 * 257;
  colour.blue = 96 * 257;
  XAllocColor(display, DefaultColormap(display, screen), &colour);
  GC gc = XCreateGC(display, window, 0, nullptr);
  XSetForeground(display, gc, colour.pixel);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      XFillRectangle(display, window, gc, 0, 0, static_cast<unsigned>(DisplayWidth(display, screen)),
                     static_cast<unsigned>(DisplayHeight(display, screen)));
      XFlush(display);
    }
  }
}
