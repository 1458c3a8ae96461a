// rivo: the slideshow screen saver on X11, as the screen-saver daemon starts its display modules
// (--root, --window-id ID) and as a user tries it (--window). The front end does everything but
// the display: see front_end/program.h.
#include "platform/front_end/program.h"
#include "platform/x11/x11_process.h"

int main(int argc, char** argv) {
  rivo::x11::X11Process x11;
  return rivo::front_end::RunProgram(argc, argv, x11);
}
