// Preloaded into rivo by a test: no JPEG picture decodes, as if its data were damaged.
#include <turbojpeg.h>

extern "C" int tjDecompress2(tjhandle, const unsigned char*, unsigned long, unsigned char*, int,
                             int, int, int, int) {
  return -1;
}
