// Preloaded into rivo by the tests: the first time the program reads a window's attributes, the
// window is resized right afterwards to RESIZE_AFTER_SIZE_READ ("WIDTHxHEIGHT"), as a host that
// sizes its window just after starting the saver does at the worst moment.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

extern "C" Status XGetWindowAttributes(Display* display, Window window,
                                       XWindowAttributes* attributes) {
  using Read = Status (*)(Display*, Window, XWindowAttributes*);
  static auto real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "XGetWindowAttributes"));
  static bool done = false;
  Status ok = real(display, window, attributes);
  unsigned width = 0, height = 0;
  const char* size = std::getenv("RESIZE_AFTER_SIZE_READ");
  if (!done && ok && size && std::sscanf(size, "%ux%u", &width, &height) == 2) {
    done = true;
    XResizeWindow(display, window, width, height);
    XSync(display, False);
  }
  return ok;
}
