#include "platform/pixel_formats/pixel_map.h"

#include <bit>
#include <utility>

namespace rivo::pixel_formats {

namespace {

// An 8 x 8 ordered-dither (Bayer) matrix: thresholds 0..63 placed so that any part of a flat area
// gets them in equal shares.
constexpr std::uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// The level of `levels` that `value` takes at a place with dither threshold t (0..63): the lower
// neighbour or the upper one, the upper one at a share of places that is the value's distance
// from the lower one. With 256 levels every value is its own level.
int Level(int value, int levels, int t) {
  return (value * (levels - 1) * 128 + (2 * t + 1) * 255) / (255 * 128);
}

}  // namespace

std::uint8_t LevelValue(int level, int levels) {
  return static_cast<std::uint8_t>((level * 255 + (levels - 1) / 2) / (levels - 1));
}

std::uint8_t Luminance(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint8_t>((77 * r + 150 * g + 29 * b + 128) >> 8);
}

PixelMap PixelMap::Channels(Channel red, Channel green, Channel blue) {
  PixelMap map;
  map.channels_[0] = std::move(red);
  map.channels_[1] = std::move(green);
  map.channels_[2] = std::move(blue);
  return map;
}

PixelMap PixelMap::Masks(std::uint32_t red_mask, std::uint32_t green_mask,
                         std::uint32_t blue_mask) {
  auto channel = [](std::uint32_t mask) {
    int shift = std::countr_zero(mask);
    int bits = std::min(std::popcount(mask), 8);
    // A channel wider than eight bits gets the top ones; the bits below stay clear.
    int extra = std::popcount(mask) - bits;
    Channel levels(std::size_t{1} << bits);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      levels[i] = static_cast<std::uint32_t>(i) << (shift + extra);
    }
    return levels;
  };
  return Channels(channel(red_mask), channel(green_mask), channel(blue_mask));
}

PixelMap PixelMap::Cube(int red_levels, int green_levels, int blue_levels,
                        std::vector<std::uint32_t> pixels) {
  auto steps = [](int levels, int stride) {
    Channel c(static_cast<std::size_t>(levels));
    for (int i = 0; i < levels; ++i)
      c[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i * stride);
    return c;
  };
  PixelMap map = Channels(steps(red_levels, green_levels * blue_levels),
                          steps(green_levels, blue_levels), steps(blue_levels, 1));
  map.palette_ = std::move(pixels);
  return map;
}

PixelMap PixelMap::Grey(std::vector<std::uint32_t> pixels) {
  PixelMap map;
  map.channels_[0].resize(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i)
    map.channels_[0][i] = static_cast<std::uint32_t>(i);
  map.palette_ = std::move(pixels);
  map.grey_ = true;
  return map;
}

void PixelMap::MapRow(const std::uint8_t* pixels, rt::PixelOrder order, int x, int y, int width,
                      std::uint32_t* out) const {
  const std::uint8_t* thresholds = kBayer[y & 7];
  const int red = order == rt::PixelOrder::kBgra ? 2 : 0, blue = 2 - red;
  const int levels[3] = {static_cast<int>(channels_[0].size()),
                         static_cast<int>(channels_[1].size()),
                         static_cast<int>(channels_[2].size())};
  for (int i = 0; i < width; ++i, pixels += 4) {
    int t = thresholds[(x + i) & 7];
    std::uint32_t value;
    if (grey_) {
      int v = Luminance(pixels[red], pixels[1], pixels[blue]);
      value = channels_[0][static_cast<std::size_t>(Level(v, levels[0], t))];
    } else {
      value = channels_[0][static_cast<std::size_t>(Level(pixels[red], levels[0], t))] +
              channels_[1][static_cast<std::size_t>(Level(pixels[1], levels[1], t))] +
              channels_[2][static_cast<std::size_t>(Level(pixels[blue], levels[2], t))];
    }
    out[i] = palette_.empty() ? value : palette_[value];
  }
}

bool StoreRow(const std::uint32_t* pixels, int count, int bits_per_pixel,
              bool most_significant_first, std::uint8_t* row) {
  if (bits_per_pixel % 8 != 0 || bits_per_pixel < 8 || bits_per_pixel > 32) return false;
  const int bytes = bits_per_pixel / 8;
  for (int i = 0; i < count; ++i) {
    std::uint32_t v = pixels[i];
    for (int b = 0; b < bytes; ++b) {
      int shift = 8 * (most_significant_first ? bytes - 1 - b : b);
      *row++ = static_cast<std::uint8_t>(v >> shift);
    }
  }
  return true;
}

}  // namespace rivo::pixel_formats
