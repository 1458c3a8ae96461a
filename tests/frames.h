#pragma once

// Looking at rendered frames the way a person would: which built-in picture is on screen, and
// where. A frame region is compared with the same region of the decoded picture by the mean
// colours of a grid of tiles, so a logo over a few tiles does not change the verdict.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "forms/built_in_pictures.h"
#include "platform/imaging/jpeg_gif_decoder.h"
#include "platform/runtime/images/rgba_image.h"

namespace rivo::testing {

inline const rt::RgbaImage& DecodedPicture(int i) {
  static const std::vector<rt::RgbaImage> pictures = [] {
    imaging::JpegGifDecoder decoder;
    std::vector<rt::RgbaImage> out;
    for (int n = 0; n < 6; ++n) out.push_back(decoder.Decode(*FullPicture(n)));
    return out;
  }();
  return pictures.at(static_cast<std::size_t>(i));
}

inline const rt::RgbaImage& DecodedPreview(int i) {
  static const std::vector<rt::RgbaImage> previews = [] {
    imaging::JpegGifDecoder decoder;
    std::vector<rt::RgbaImage> out;
    for (int n = 0; n < 6; ++n) out.push_back(decoder.Decode(*PreviewPicture(n)));
    return out;
  }();
  return previews.at(static_cast<std::size_t>(i));
}

inline const rt::RgbaImage& DecodedLogo() {
  static const rt::RgbaImage logo = imaging::JpegGifDecoder().Decode(*LogoPicture());
  return logo;
}

struct Rgb {
  double r = 0, g = 0, b = 0;
};

inline Rgb MeanColour(const rt::RgbaImage& image, int x, int y, int w, int h) {
  Rgb sum;
  for (int row = y; row < y + h; ++row) {
    for (int col = x; col < x + w; ++col) {
      const std::uint8_t* p = image.At(col, row);
      sum.r += p[0];
      sum.g += p[1];
      sum.b += p[2];
    }
  }
  double n = static_cast<double>(w) * h;
  return {sum.r / n, sum.g / n, sum.b / n};
}

inline double ColourDistance(const Rgb& a, const Rgb& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// How far the frame region from (x, y), w x h, is from the picture's region from (px, py): the
// median over 32 x 32 tiles of the largest channel difference of their mean colours.
inline double RegionDistance(const rt::RgbaImage& frame, int x, int y, int w, int h,
                             const rt::RgbaImage& picture, int px, int py) {
  constexpr int kTile = 32;
  std::vector<double> d;
  for (int ty = 0; ty + kTile <= h; ty += kTile) {
    for (int tx = 0; tx + kTile <= w; tx += kTile) {
      d.push_back(ColourDistance(MeanColour(frame, x + tx, y + ty, kTile, kTile),
                                 MeanColour(picture, px + tx, py + ty, kTile, kTile)));
    }
  }
  if (d.empty()) return 1e9;
  std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2), d.end());
  return d[d.size() / 2];
}

// Which full-size picture the frame shows with the picture's top-left corner at (x0, y0) of the
// frame (negative when the picture is larger than the frame): the one that matches the visible
// part closely while every other one is far off; -1 when none does.
inline int PictureShown(const rt::RgbaImage& frame, int x0, int y0) {
  int left = std::max(x0, 0), top = std::max(y0, 0);
  int right = std::min(x0 + 1280, frame.width), bottom = std::min(y0 + 1024, frame.height);
  int found = -1;
  for (int i = 0; i < 6; ++i) {
    double d = RegionDistance(frame, left, top, right - left, bottom - top, DecodedPicture(i),
                              left - x0, top - y0);
    if (d < 3) {
      if (found != -1) return -1;
      found = i;
    } else if (d < 12) {
      return -1;  // neither clearly this picture nor clearly another
    }
  }
  return found;
}

// The same for a frame that shows a preview stretched over all of it, judged by mean colour.
inline int PreviewShown(const rt::RgbaImage& frame) {
  Rgb seen = MeanColour(frame, 0, 0, frame.width, frame.height);
  int found = -1;
  for (int i = 0; i < 6; ++i) {
    const rt::RgbaImage& p = DecodedPreview(i);
    double d = ColourDistance(seen, MeanColour(p, 0, 0, p.width, p.height));
    if (d < 3) {
      if (found != -1) return -1;
      found = i;
    }
  }
  return found;
}

// Whether every pixel of the region is black.
inline bool AllBlack(const rt::RgbaImage& frame, int x, int y, int w, int h) {
  for (int row = y; row < y + h; ++row) {
    for (int col = x; col < x + w; ++col) {
      const std::uint8_t* p = frame.At(col, row);
      if (p[0] != 0 || p[1] != 0 || p[2] != 0) return false;
    }
  }
  return true;
}

}  // namespace rivo::testing
