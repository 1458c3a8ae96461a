#pragma once

// Turning composed R, G, B, A frames into the pixel values of a display whose pixels are not the
// frame's bytes: fewer bits per channel, a colour index into a palette, or a grey level. Where a
// channel has fewer than 256 levels, an ordered dither spreads the difference over the pixels
// around, so that an area keeps its colour on average instead of falling into bands.

#include <cstdint>
#include <vector>

#include "platform/runtime/images/picture_decoder.h"

namespace rivo::pixel_formats {

// The 8-bit value of level `level` of `levels` levels spread evenly over 0..255.
std::uint8_t LevelValue(int level, int levels);

// The luminance (0..255) of a colour, as television and grey displays weigh the channels.
std::uint8_t Luminance(std::uint8_t r, std::uint8_t g, std::uint8_t b);

class PixelMap {
 public:
  // The pixel bits that each level of one channel adds; its size is the channel's level count
  // (2 to 256), the levels spread evenly as LevelValue gives them.
  using Channel = std::vector<std::uint32_t>;

  // Pixels made of independent channels (true and direct colour): the bits of the red, green and
  // blue levels together.
  static PixelMap Channels(Channel red, Channel green, Channel blue);
  // The channels of a true-colour pixel under its masks: as many levels as each mask has bits
  // (at most 256), each level its own value shifted into place.
  static PixelMap Masks(std::uint32_t red_mask, std::uint32_t green_mask, std::uint32_t blue_mask);
  // A colour cube of red x green x blue levels: `pixels` holds the pixel of each of its colours,
  // red changing slowest, then green, then blue.
  static PixelMap Cube(int red_levels, int green_levels, int blue_levels,
                       std::vector<std::uint32_t> pixels);
  // Grey levels from black to white: `pixels` holds the pixel of each.
  static PixelMap Grey(std::vector<std::uint32_t> pixels);

  // The pixel values of `width` pixels of a frame row, `pixels` pointing at its column `x` of row
  // `y` (the place picks the dither threshold, so that parts drawn apart still fit together).
  void MapRow(const std::uint8_t* pixels, rt::PixelOrder order, int x, int y, int width,
              std::uint32_t* out) const;

 private:
  PixelMap() = default;

  Channel channels_[3];                 // red, green, blue; only the first for grey
  std::vector<std::uint32_t> palette_;  // the pixel of each index; empty: the bits are the pixel
  bool grey_ = false;
};

// Writes pixel values as an image row holds them, `bits_per_pixel` 8, 16, 24 or 32 in the given
// byte order. False (and nothing written) for any other size.
bool StoreRow(const std::uint32_t* pixels, int count, int bits_per_pixel,
              bool most_significant_first, std::uint8_t* row);

}  // namespace rivo::pixel_formats
