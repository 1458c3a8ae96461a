// Preloaded into rivo by the tests: kills the program at the moment it asks the display to attach
// a shared-memory segment, the N-th time it does (N from END_AT_SHM_ATTACH_COUNT, 1 unless
// given), as a kill or a display that dies at that moment would end it.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>

extern "C" Bool XShmAttach(Display* display, XShmSegmentInfo* info) {
  static int calls = 0;
  const char* count = std::getenv("END_AT_SHM_ATTACH_COUNT");
  if (++calls >= (count ? std::atoi(count) : 1)) raise(SIGKILL);
  using Attach = Bool (*)(Display*, XShmSegmentInfo*);
  auto real = reinterpret_cast<Attach>(dlsym(RTLD_NEXT, "XShmAttach"));
  return real(display, info);
}
