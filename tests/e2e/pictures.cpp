/*
 * Decodes the saver's built-in JPEG pictures, previews and logo with WIC into 32-bit BGRA images
 * and compares them with screen captures. Each picture is decoded on first request and kept in a
 * function-local static, so callers need no set-up. MatchFraction and PictureOnScreen sample the
 * centred picture's visible part to tell which picture is showing. DifferingPixels and FindLogo
 * look for pixels that depart from the picture by more than a larger threshold, then fit the
 * logo's opaque pixels around them. BlackFractionOutside and MeanDifferenceScaled check the border
 * around the picture and a picture scaled to a preview.
 */
#include "pictures.h"

#include <wincodec.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>

#include "assets.h"

namespace rivo::e2e {

namespace {

// Two decodes of the same JPEG by the same codec agree exactly; the tolerance only absorbs
// rounding in a different colour path.
constexpr int kTolerance = 24;
// A logo pixel over its picture differs by far more than that.
constexpr int kLogoDifference = 48;

// Leaves the pointer null after releasing it, so calling it on a pointer that was never set does
// nothing.
template <typename T>
void Release(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Turns a failed HRESULT into an exception that names the WIC step, which Decode's catch block and
// its callers see.
void Check(HRESULT result, const char* what) {
  if (FAILED(result)) throw std::runtime_error(std::string("WIC: ") + what + " failed");
}

// Only frame 0 is read, and it is converted to 32bpp BGRA, so every Image has 4 bytes per pixel
// and the logo keeps its alpha channel. The interfaces are released in reverse order of creation,
// on both the success path and the failure path.
Image Decode(assets::Blob blob) {
  if (blob.data == nullptr) throw std::runtime_error("missing built-in picture");
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  IWICStream* stream = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICBitmapSource* converted = nullptr;
  Image image;
  // Any interface acquired before a failing step is released in the catch block before the
  // exception is rethrown.
  try {
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_PPV_ARGS(&factory)),
          "factory");
    Check(factory->CreateStream(&stream), "stream");
    Check(stream->InitializeFromMemory(const_cast<BYTE*>(blob.data), static_cast<DWORD>(blob.size)),
          "stream from memory");
    Check(
        factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder),
        "decoder");
    Check(decoder->GetFrame(0, &frame), "frame");
    Check(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, &converted), "convert");
    UINT width = 0, height = 0;
    Check(converted->GetSize(&width, &height), "size");
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    // The width is widened to size_t before multiplying. For example, 1280 × 1024 × 4 gives
    // 5,242,880 bytes, and the row stride passed to CopyPixels is width × 4.
    image.bgra.resize(static_cast<std::size_t>(width) * height * 4);
    Check(converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(image.bgra.size()),
                                image.bgra.data()),
          "pixels");
  } catch (...) {
    Release(converted);
    Release(frame);
    Release(decoder);
    Release(stream);
    Release(factory);
    throw;
  }
  Release(converted);
  Release(frame);
  Release(decoder);
  Release(stream);
  Release(factory);
  return image;
}

// Compares only blue, green and red; alpha is ignored. For example, (10,20,30) against (14,50,28)
// gives 30.
int MaxChannelDifference(const std::uint8_t* a, const std::uint8_t* b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// The screen rectangle where `picture` at `origin` is visible.
RECT VisiblePart(const Image& screen, const Image& picture, POINT origin) {
  // Clips the placed picture to the screen. On a 1024×768 screen, a 1280×1024 picture at
  // (-128,-128) gives {0,0,1024,768}. A picture entirely off screen gives an empty rectangle, and
  // the loops over it then do nothing.
  return RECT{std::max(0L, origin.x), std::max(0L, origin.y),
              std::min<LONG>(screen.width, origin.x + picture.width),
              std::min<LONG>(screen.height, origin.y + picture.height)};
}

}  // namespace

// A width of 0 marks a slot that is not decoded yet. at() throws for an index outside 0 to
// kPictureCount-1.
const Image& Picture(int index) {
  static std::array<Image, kPictureCount> pictures;
  Image& picture = pictures.at(index);
  if (picture.width == 0) picture = Decode(assets::Picture(index));
  return picture;
}

const Image& Preview(int index) {
  static std::array<Image, kPictureCount> previews;
  Image& preview = previews.at(index);
  if (preview.width == 0) preview = Decode(assets::Preview(index));
  return preview;
}

// Decoded once, on the first call, through static initialisation.
const Image& Logo() {
  static Image logo = Decode(assets::Logo());
  return logo;
}

// Uses integer division. A 1920×1080 screen gives (320,28); a screen smaller than the picture,
// such as 1024×768, gives a negative origin (-128,-128).
POINT CentredPictureOrigin(const Image& screen) {
  return POINT{(screen.width - kPictureWidth) / 2, (screen.height - kPictureHeight) / 2};
}

double MatchFraction(const Image& screen, const Image& picture, POINT origin, int step) {
  RECT visible = VisiblePart(screen, picture, origin);
  long total = 0, matching = 0;
  // Samples every step-th row and column of the visible part. A pixel matches when its largest
  // channel difference is within kTolerance.
  for (int y = visible.top; y < visible.bottom; y += step) {
    for (int x = visible.left; x < visible.right; x += step) {
      ++total;
      if (MaxChannelDifference(screen.At(x, y), picture.At(x - origin.x, y - origin.y)) <=
          kTolerance) {
        ++matching;
      }
    }
  }
  // An empty visible part gives 0, so a picture placed off screen never counts as shown.
  return total == 0 ? 0.0 : static_cast<double>(matching) / total;
}

// Requires a clear winner. Fractions of 0.95 and 0.3 return the 0.95 picture; 0.95 and 0.6 return
// -1. On equal fractions the lower index stays best, because the comparison is strict.
int PictureOnScreen(const Image& screen) {
  POINT origin = CentredPictureOrigin(screen);
  int best = -1;
  double best_fraction = 0.0, second_fraction = 0.0;
  for (int i = 0; i < kPictureCount; ++i) {
    double fraction = MatchFraction(screen, Picture(i), origin, 8);
    if (fraction > best_fraction) {
      second_fraction = best_fraction;
      best_fraction = fraction;
      best = i;
    } else if (fraction > second_fraction) {
      second_fraction = fraction;
    }
  }
  // The logo covers a few percent at most; a frame caught while being drawn matches nothing.
  return best_fraction >= 0.9 && second_fraction < 0.5 ? best : -1;
}

// Samples every second pixel and skips those inside keep. A pixel counts as black when each of B,
// G and R is at most 8. With no sampled pixels it returns 1.0.
double BlackFractionOutside(const Image& screen, const RECT& keep) {
  long total = 0, black = 0;
  for (int y = 0; y < screen.height; y += 2) {
    for (int x = 0; x < screen.width; x += 2) {
      if (x >= keep.left && x < keep.right && y >= keep.top && y < keep.bottom) continue;
      ++total;
      const std::uint8_t* p = screen.At(x, y);
      if (p[0] <= 8 && p[1] <= 8 && p[2] <= 8) ++black;
    }
  }
  return total == 0 ? 1.0 : static_cast<double>(black) / total;
}

namespace {

// Calls `found(x, y)` for each screen pixel of the picture's visible part that differs from it
// by more than the logo threshold.
template <typename Found>
void ForEachDifferingPixel(const Image& screen, const Image& picture, POINT origin, Found&& found) {
  RECT visible = VisiblePart(screen, picture, origin);
  for (int y = visible.top; y < visible.bottom; ++y) {
    for (int x = visible.left; x < visible.right; ++x) {
      if (MaxChannelDifference(screen.At(x, y), picture.At(x - origin.x, y - origin.y)) >
          kLogoDifference) {
        found(x, y);
      }
    }
  }
}

}  // namespace

// Unlike MatchFraction, this visits every pixel of the visible part, not a sample.
int DifferingPixels(const Image& screen, const Image& picture, POINT origin) {
  int count = 0;
  ForEachDifferingPixel(screen, picture, origin, [&](int, int) { ++count; });
  return count;
}

// Takes the bounding box of all strongly differing pixels. Fewer than 50 such pixels means no
// logo. The box is then aligned with the logo's opaque bounds (alpha at least 128) and refined
// over a ±6 pixel search.
std::optional<RECT> FindLogo(const Image& screen, const Image& picture, POINT origin) {
  // The pixels that differ from the picture mark out the logo's opaque part.
  RECT marked{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
  int count = 0;
  ForEachDifferingPixel(screen, picture, origin, [&](int x, int y) {
    ++count;
    marked.left = std::min<LONG>(marked.left, x);
    marked.top = std::min<LONG>(marked.top, y);
    marked.right = std::max<LONG>(marked.right, x + 1);
    marked.bottom = std::max<LONG>(marked.bottom, y + 1);
  });
  if (count < 50) return std::nullopt;

  // The logo's opaque bounds within its own image.
  const Image& logo = Logo();
  RECT opaque{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
  for (int y = 0; y < logo.height; ++y) {
    for (int x = 0; x < logo.width; ++x) {
      if (logo.At(x, y)[3] >= 128) {
        opaque.left = std::min<LONG>(opaque.left, x);
        opaque.top = std::min<LONG>(opaque.top, y);
        opaque.right = std::max<LONG>(opaque.right, x + 1);
        opaque.bottom = std::max<LONG>(opaque.bottom, y + 1);
      }
    }
  }

  // Try the logo's own pixels at and around the marked spot; the best fit must be close.
  // Opaque pixels that would fall off the screen count against a position.
  double best = 0.0;
  POINT best_at{};
  for (int dy = -6; dy <= 6; ++dy) {
    for (int dx = -6; dx <= 6; ++dx) {
      // Aligns the logo's opaque corner with the marked corner. For example, marked.left 900,
      // opaque.left 12 and dx -6 give at.x 882. The 13 × 13 offsets make 169 candidate positions.
      POINT at{marked.left - opaque.left + dx, marked.top - opaque.top + dy};
      long total = 0, matching = 0;
      for (int y = 0; y < logo.height; y += 2) {
        for (int x = 0; x < logo.width; x += 2) {
          const std::uint8_t* l = logo.At(x, y);
          if (l[3] < 128) continue;
          ++total;
          int sx = at.x + x, sy = at.y + y;
          // An opaque pixel off the screen still counts toward total, so it lowers that position's
          // fraction.
          if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height) continue;
          if (MaxChannelDifference(screen.At(sx, sy), l) <= 40) ++matching;
        }
      }
      double fraction = total == 0 ? 0.0 : static_cast<double>(matching) / total;
      if (fraction > best) {
        best = fraction;
        best_at = at;
      }
    }
  }
  // The returned rectangle spans the whole logo image, transparent margin included, not just its
  // opaque bounds.
  if (best < 0.85) return std::nullopt;
  return RECT{best_at.x, best_at.y, best_at.x + logo.width, best_at.y + logo.height};
}

// An empty area returns the maximum, 255. Each area pixel takes the image pixel under its centre.
// For example, with area width 160 and image width 640, x=0 maps to 0.5 × 640 / 160 = 2.
double MeanDifferenceScaled(const Image& area, const Image& image) {
  if (area.width == 0 || area.height == 0) return 255.0;
  double sum = 0.0;
  long count = 0;
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      // The source pixel under this pixel's centre; resampling filters differ only at edges.
      int ix = std::min(image.width - 1, static_cast<int>((x + 0.5) * image.width / area.width));
      int iy = std::min(image.height - 1, static_cast<int>((y + 0.5) * image.height / area.height));
      const std::uint8_t* a = area.At(x, y);
      const std::uint8_t* b = image.At(ix, iy);
      sum += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
      count += 3;
    }
  }
  // count grows by 3 per pixel, so the result is a mean per colour channel on a 0 to 255 scale.
  return sum / count;
}

}  // namespace rivo::e2e
