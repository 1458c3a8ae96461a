// xlib_picture: the least a program can do to show picture 0 on an X screen, the reference for
// rivo's launch. It connects, decodes the picture with TurboJPEG and puts it in the middle of the
// root window with one plain XPutImage (faster here than a shared-memory image, whose pages the
// server first has to take in), then waits until it is ended. It expects the common 24-bit
// true-colour screen, as bench/linux_program makes one.
//
//   xlib_picture

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "assets.h"

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fputs("xlib_picture: cannot open the display\n", stderr);
    return 1;
  }
  rivo::assets::Blob jpeg = rivo::assets::Picture(0);
  tjhandle decoder = tjInitDecompress();
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(decoder, jpeg.data, jpeg.size, &width, &height, &subsampling,
                          &colourspace) != 0) {
    return 1;
  }
  auto* pixels = static_cast<char*>(std::malloc(static_cast<std::size_t>(width) * height * 4));
  if (tjDecompress2(decoder, jpeg.data, jpeg.size, reinterpret_cast<unsigned char*>(pixels), width,
                    0, height, TJPF_BGRX, 0) != 0) {
    return 1;
  }
  int screen = DefaultScreen(display);
  XImage* image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0, pixels,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  Window root = RootWindow(display, screen);
  GC gc = XCreateGC(display, root, 0, nullptr);
  XPutImage(display, root, gc, image, 0, 0, (DisplayWidth(display, screen) - width) / 2,
            (DisplayHeight(display, screen) - height) / 2, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
  XSync(display, False);
  for (;;) pause();
}
