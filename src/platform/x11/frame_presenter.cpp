#include "platform/x11/frame_presenter.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/x11/x_errors.h"

namespace rivo::x11 {

namespace {

// The bits per pixel the display uses for images of this depth.
int BitsPerPixel(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  }
  if (formats) XFree(formats);
  return bits;
}

// The server takes a fault for each page of a shared image the first time it reads it, and the
// first frame waits for all of them: a quarter of a megabyte costs far less to start than a whole
// one, for a few more round trips per frame.
constexpr std::size_t kBandBytes = std::size_t{1} << 18;

// A colour channel (0..255) placed under a mask of the visual.
unsigned long Channel(std::uint8_t value, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  int bits = std::popcount(mask);
  unsigned long v = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                              : static_cast<unsigned long>(value) >> (8 - bits);
  return (v << shift) & mask;
}

}  // namespace

FramePresenter::FramePresenter(Display* display, ::Window window, Visual* visual, int depth)
    : display_(display), window_(window), visual_(visual), depth_(depth) {
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  // 32-bit pixels in the machine's byte order with 8-bit channels: a frame's bytes as they are.
  bool little = ImageByteOrder(display_) == LSBFirst;
  if (little && (depth_ == 24 || depth_ == 32) && BitsPerPixel(display_, depth_) == 32 &&
      visual_->green_mask == 0xff00) {
    if (visual_->red_mask == 0xff0000 && visual_->blue_mask == 0xff) {
      order_ = rt::PixelOrder::kBgra;
      direct_ = true;
    } else if (visual_->red_mask == 0xff && visual_->blue_mask == 0xff0000) {
      direct_ = true;
    }
  }
  use_shm_ = XShmQueryExtension(display_) != 0;
}

FramePresenter::~FramePresenter() {
  DropSharedImage();
  XFreeGC(display_, gc_);
}

bool FramePresenter::MakeSharedImage(int width, int height) {
  DropSharedImage();
  shm_image_ = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr,
                               &shm_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!shm_image_) return false;
  shm_.shmid = shmget(
      IPC_PRIVATE,
      static_cast<std::size_t>(shm_image_->bytes_per_line) * static_cast<std::size_t>(height),
      IPC_CREAT | 0600);
  if (shm_.shmid < 0) {
    XDestroyImage(shm_image_);
    shm_image_ = nullptr;
    return false;
  }
  shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
  shm_image_->data = shm_.shmaddr;
  shm_.readOnly = False;
#ifdef MADV_POPULATE_WRITE
  // One call makes every page of the image, rather than a fault for each on the first frame.
  if (shm_.shmaddr != reinterpret_cast<char*>(-1)) {
    madvise(shm_.shmaddr, static_cast<std::size_t>(shm_image_->bytes_per_line) * height,
            MADV_POPULATE_WRITE);
  }
#endif
  bool attached = false;
  if (shm_.shmaddr != reinterpret_cast<char*>(-1)) {
    // A display on another machine cannot reach our memory and answers with an error.
    ErrorTrap trap(display_);
    XShmAttach(display_, &shm_);
    XSync(display_, False);
    attached = !trap.Caught();
  }
  // Marked for removal now, so that it goes with the process whatever ends it.
  shmctl(shm_.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (shm_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm_.shmaddr);
    shm_image_->data = nullptr;
    XDestroyImage(shm_image_);
    shm_image_ = nullptr;
    shm_ = {};
    return false;
  }
  return true;
}

void FramePresenter::DropSharedImage() {
  if (!shm_image_) return;
  XShmDetach(display_, &shm_);
  XSync(display_, False);
  shmdt(shm_.shmaddr);
  shm_image_->data = nullptr;
  XDestroyImage(shm_image_);
  shm_image_ = nullptr;
  shm_ = {};
}

void FramePresenter::Convert(const rt::RgbaImage& frame, XImage& image, int image_top, int x, int y,
                             int width, int height) {
  bool bgra = order_ == rt::PixelOrder::kBgra;
  for (int row = y; row < y + height; ++row) {
    int image_row = row - image_top;
    if (direct_) {
      std::memcpy(image.data + static_cast<std::ptrdiff_t>(image_row) * image.bytes_per_line +
                      static_cast<std::ptrdiff_t>(x) * 4,
                  frame.At(x, row), static_cast<std::size_t>(width) * 4);
      continue;
    }
    for (int col = x; col < x + width; ++col) {
      const std::uint8_t* p = frame.At(col, row);
      std::uint8_t r = bgra ? p[2] : p[0], g = p[1], b = bgra ? p[0] : p[2];
      XPutPixel(&image, col, image_row,
                Channel(r, visual_->red_mask) | Channel(g, visual_->green_mask) |
                    Channel(b, visual_->blue_mask));
    }
  }
}

void FramePresenter::Put(const rt::RgbaImage& frame, int x, int y, int width, int height) {
  x = std::clamp(x, 0, frame.width);
  y = std::clamp(y, 0, frame.height);
  width = std::clamp(width, 0, frame.width - x);
  height = std::clamp(height, 0, frame.height - y);
  if (width == 0 || height == 0) return;

  if (use_shm_ && (!shm_image_ || shm_image_->width != frame.width)) {
    // A band of whole rows, a quarter of a megabyte, that the frame passes through: a shared image
    // of the whole frame would hold a second copy of it.
    int rows = static_cast<int>(kBandBytes / (static_cast<std::size_t>(frame.width) * 4));
    use_shm_ = MakeSharedImage(frame.width, std::clamp(rows, 1, frame.height));
  }
  if (use_shm_) {
    for (int top = y; top < y + height; top += shm_image_->height) {
      int rows = std::min(shm_image_->height, y + height - top);
      Convert(frame, *shm_image_, top, x, top, width, rows);
      XShmPutImage(display_, window_, gc_, shm_image_, x, 0, x, top, static_cast<unsigned>(width),
                   static_cast<unsigned>(rows), False);
      // The server reads the band when it gets to the request; the next rows must wait for that.
      XSync(display_, False);
    }
    return;
  }

  XImage* image =
      XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                   static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height), 32, 0);
  if (!image) return;
  if (direct_) {
    // The frame itself is the image's memory: nothing is copied on this side of the wire.
    image->data = reinterpret_cast<char*>(const_cast<std::uint8_t*>(frame.pixels.data()));
  } else {
    image->data = static_cast<char*>(
        std::malloc(static_cast<std::size_t>(image->bytes_per_line) * frame.height));
    if (image->data) Convert(frame, *image, 0, x, y, width, height);
  }
  if (image->data) {
    XPutImage(display_, window_, gc_, image, x, y, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
  }
  if (direct_) image->data = nullptr;
  XDestroyImage(image);
}

}  // namespace rivo::x11
