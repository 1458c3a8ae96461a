#include "platform/x11/frame_presenter.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/front_end/options.h"
#include "platform/pixel_formats/shared_colours.h"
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

pixel_formats::Colour Colour8(const XColor& c) {
  return {static_cast<std::uint8_t>(c.red >> 8), static_cast<std::uint8_t>(c.green >> 8),
          static_cast<std::uint8_t>(c.blue >> 8)};
}

}  // namespace

FramePresenter::FramePresenter(Display* display, ::Window window, Visual* visual, int depth)
    : display_(display), window_(window), visual_(visual), depth_(depth) {
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  // 32-bit pixels in the machine's byte order with 8-bit channels: a frame's bytes as they are.
  bool little = ImageByteOrder(display_) == LSBFirst;
  if (little && visual_->c_class == TrueColor && (depth_ == 24 || depth_ == 32) &&
      BitsPerPixel(display_, depth_) == 32 && visual_->green_mask == 0xff00) {
    if (visual_->red_mask == 0xff0000 && visual_->blue_mask == 0xff) {
      order_ = rt::PixelOrder::kBgra;
      direct_ = true;
    } else if (visual_->red_mask == 0xff && visual_->blue_mask == 0xff0000) {
      direct_ = true;
    }
  }
  if (!direct_) {
    // A colormap is another program's as much as ours: colours are only shared from it, never
    // changed, and it is never installed.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window_, &attributes);
    pixel_formats::ColourSource colours{
        [&](pixel_formats::Colour want) -> std::optional<pixel_formats::Cell> {
          XColor c{0,
                   static_cast<unsigned short>(want.r * 257),
                   static_cast<unsigned short>(want.g * 257),
                   static_cast<unsigned short>(want.b * 257),
                   0,
                   0};
          if (!XAllocColor(display_, attributes.colormap, &c)) return std::nullopt;
          return pixel_formats::Cell{static_cast<std::uint32_t>(c.pixel), Colour8(c)};
        },
        [&](std::vector<pixel_formats::Cell>& cells) {
          std::vector<XColor> all(cells.size());
          for (std::size_t i = 0; i < cells.size(); ++i) all[i].pixel = cells[i].pixel;
          XQueryColors(display_, attributes.colormap, all.data(), static_cast<int>(all.size()));
          for (std::size_t i = 0; i < cells.size(); ++i) cells[i].colour = Colour8(all[i]);
        }};
    std::string why = "it has no colormap";
    if (attributes.colormap != None || visual_->c_class == TrueColor) {
      map_ = pixel_formats::MapForVisual(
          {static_cast<pixel_formats::VisualClass>(visual_->c_class), visual_->map_entries,
           static_cast<std::uint32_t>(visual_->red_mask),
           static_cast<std::uint32_t>(visual_->green_mask),
           static_cast<std::uint32_t>(visual_->blue_mask)},
          colours, why);
    }
    if (!map_) {
      XFreeGC(display_, gc_);
      throw std::runtime_error("cannot draw on the window " + front_end::WindowIdText(window_) +
                               ": " + why);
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
  // Marked for removal at once, so that it goes with the process whatever ends it, even before
  // the display attaches it: on Linux the display can still attach a segment so marked.
  shmctl(shm_.shmid, IPC_RMID, nullptr);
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

void FramePresenter::Convert(const rt::RgbaImage& source, int left, int top, XImage& image,
                             int image_left, int image_top, int x, int y, int width, int height) {
  if (!direct_) row_.resize(static_cast<std::size_t>(width));
  for (int row = y; row < y + height; ++row) {
    int image_row = row - image_top;
    const std::uint8_t* from = source.At(x - left, row - top);
    auto* line = reinterpret_cast<std::uint8_t*>(image.data) +
                 static_cast<std::ptrdiff_t>(image_row) * image.bytes_per_line;
    if (direct_) {
      std::memcpy(line + static_cast<std::ptrdiff_t>(x - image_left) * 4, from,
                  static_cast<std::size_t>(width) * 4);
      continue;
    }
    map_->MapRow(from, order_, x, row, width, row_.data());
    if (pixel_formats::StoreRow(
            row_.data(), width, image.bits_per_pixel, image.byte_order == MSBFirst,
            line + static_cast<std::ptrdiff_t>(x - image_left) * image.bits_per_pixel / 8)) {
      continue;
    }
    for (int i = 0; i < width; ++i) {
      XPutPixel(&image, x - image_left + i, image_row, row_[static_cast<std::size_t>(i)]);
    }
  }
}

rt::ComposeTarget FramePresenter::Lend(int width, int height, rt::PixelRect drawn,
                                       std::uint32_t back_rgb) {
  frame_rect_ = {0, 0, width, height};
  drawn = rt::Intersect(drawn, frame_rect_);
  bool same_place = holds_ && drawn == picture_at_;
  picture_at_ = drawn;
  picture_.Resize(drawn.Width(), drawn.Height());
  // The visual's pixel of the colour: B, G, R, X in memory, or R, G, B, X.
  std::uint32_t pixel = order_ == rt::PixelOrder::kBgra
                            ? back_rgb
                            : ((back_rgb & 0xFF) << 16) | (back_rgb & 0xFF00) | (back_rgb >> 16);
  back_pixel_ = depth_ < 32 ? pixel & ((1u << depth_) - 1) : pixel | 0xFF000000u;
  holds_ = true;
  return {picture_.pixels.data(),
          picture_.width,
          picture_.height,
          picture_.Stride(),
          order_,
          drawn.left,
          drawn.top,
          same_place};
}

void FramePresenter::PutKept(rt::PixelRect part) {
  if (!holds_) return;
  part = rt::Intersect(part, frame_rect_);
  rt::PixelRect pixels = rt::Intersect(part, picture_at_);
  if (!pixels.Empty()) {
    PutPixels(picture_, picture_at_.left, picture_at_.top, pixels.left, pixels.top, pixels.Width(),
              pixels.Height());
  }
  XSetForeground(display_, gc_, back_pixel_);
  for (const rt::PixelRect& r : rt::Around(part, pixels)) {
    if (r.Empty()) continue;
    XFillRectangle(display_, window_, gc_, r.left, r.top, static_cast<unsigned>(r.Width()),
                   static_cast<unsigned>(r.Height()));
  }
}

void FramePresenter::Put(const rt::RgbaImage& frame, rt::PixelRect part) {
  part = rt::Intersect(part, {0, 0, frame.width, frame.height});
  if (!part.Empty()) PutPixels(frame, 0, 0, part.left, part.top, part.Width(), part.Height());
}

void FramePresenter::PutPixels(const rt::RgbaImage& source, int left, int top, int x, int y,
                               int width, int height) {
  if (use_shm_ && (!shm_image_ || shm_image_->width < width)) {
    // A band of whole rows, a quarter of a megabyte, that the pixels pass through, made again only
    // for a wider part: a shared image of the whole window would hold a second copy of it.
    int rows = static_cast<int>(kBandBytes / (static_cast<std::size_t>(width) * 4));
    use_shm_ = MakeSharedImage(width, std::clamp(rows, 1, height));
  }
  if (use_shm_) {
    // The part's rows packed in the band: a part narrower than the band takes fewer round trips.
    XImage band = *shm_image_;
    band.width = width;
    band.bytes_per_line = (width * band.bits_per_pixel + band.bitmap_pad - 1) / band.bitmap_pad *
                          (band.bitmap_pad / 8);
    band.height = shm_image_->bytes_per_line * shm_image_->height / band.bytes_per_line;
    for (int band_top = y; band_top < y + height; band_top += band.height) {
      int rows = std::min(band.height, y + height - band_top);
      Convert(source, left, top, band, x, band_top, x, band_top, width, rows);
      XShmPutImage(display_, window_, gc_, &band, 0, 0, x, band_top, static_cast<unsigned>(width),
                   static_cast<unsigned>(rows), False);
      // The server reads the band when it gets to the request; the next rows must wait for that.
      XSync(display_, False);
    }
    return;
  }

  XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                               nullptr, static_cast<unsigned>(source.width),
                               static_cast<unsigned>(source.height), 32, 0);
  if (!image) return;
  if (direct_) {
    // The source itself is the image's memory: nothing is copied on this side of the wire.
    image->data = reinterpret_cast<char*>(const_cast<std::uint8_t*>(source.pixels.data()));
  } else {
    image->data = static_cast<char*>(
        std::malloc(static_cast<std::size_t>(image->bytes_per_line) * source.height));
    if (image->data) Convert(source, left, top, *image, left, top, x, y, width, height);
  }
  if (image->data) {
    XPutImage(display_, window_, gc_, image, x - left, y - top, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
  }
  if (direct_) image->data = nullptr;
  XDestroyImage(image);
}

}  // namespace rivo::x11
