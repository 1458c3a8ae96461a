// Frames turned into the pixels of displays with fewer colours: what an area of one colour looks
// like on average once it is dithered into masks, a shared colour cube or grey levels, and how
// the colours are taken from a colormap that other programs share.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <functional>
#include <map>

#include "platform/pixel_formats/pixel_map.h"
#include "platform/pixel_formats/shared_colours.h"

namespace rivo::pixel_formats {
namespace {

// An 8 x 8 block (one whole dither pattern) of one colour, mapped; each pixel shown as
// `show` gives its colour, and the block's mean colour returned.
Colour MeanOfBlock(const PixelMap& map, Colour colour,
                   const std::function<Colour(std::uint32_t)>& show) {
  std::uint8_t row[8 * 4];
  for (int i = 0; i < 8; ++i) {
    row[i * 4] = colour.r, row[i * 4 + 1] = colour.g, row[i * 4 + 2] = colour.b;
    row[i * 4 + 3] = 255;
  }
  int sum[3] = {};
  for (int y = 0; y < 8; ++y) {
    std::uint32_t pixels[8];
    map.MapRow(row, rt::PixelOrder::kRgba, 0, y, 8, pixels);
    for (std::uint32_t p : pixels) {
      Colour c = show(p);
      sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
    }
  }
  return {static_cast<std::uint8_t>((sum[0] + 32) / 64),
          static_cast<std::uint8_t>((sum[1] + 32) / 64),
          static_cast<std::uint8_t>((sum[2] + 32) / 64)};
}

void ExpectNear(Colour got, Colour want, int tolerance) {
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
}

const Colour kColours[] = {{0, 0, 0},     {255, 255, 255}, {100, 150, 200},
                           {13, 240, 77}, {128, 128, 128}, {250, 5, 130}};

// --- True colour: the channels under their masks ---

std::uint8_t Unmask(std::uint32_t pixel, std::uint32_t mask) {
  std::uint32_t v = (pixel & mask) >> std::countr_zero(mask);
  int bits = std::popcount(mask);
  return static_cast<std::uint8_t>(v * 255 / ((1u << bits) - 1));
}

struct MaskCase {
  const char* name;
  std::uint32_t red, green, blue;
  int tolerance;
};

class Masks : public ::testing::TestWithParam<MaskCase> {};

TEST_P(Masks, AnAreaKeepsItsColourOnAverage) {
  const MaskCase& c = GetParam();
  PixelMap map = PixelMap::Masks(c.red, c.green, c.blue);
  for (Colour colour : kColours) {
    Colour mean = MeanOfBlock(map, colour, [&](std::uint32_t p) {
      EXPECT_EQ(p & ~(c.red | c.green | c.blue), 0u) << "bits outside the masks";
      return Colour{Unmask(p, c.red), Unmask(p, c.green), Unmask(p, c.blue)};
    });
    ExpectNear(mean, colour, c.tolerance);
  }
}

INSTANTIATE_TEST_SUITE_P(PixelFormats, Masks,
                         ::testing::Values(MaskCase{"Rgb888", 0xff0000, 0xff00, 0xff, 0},
                                           MaskCase{"Bgr888", 0xff, 0xff00, 0xff0000, 0},
                                           MaskCase{"Rgb565", 0xf800, 0x7e0, 0x1f, 2},
                                           MaskCase{"Rgb555", 0x7c00, 0x3e0, 0x1f, 2},
                                           MaskCase{"Bgr233", 0x7, 0x38, 0xc0, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PixelMap, EightBitChannelsAreNotDithered) {
  PixelMap map = PixelMap::Masks(0xff0000, 0xff00, 0xff);
  const std::uint8_t bgra[] = {10, 20, 30, 255, 200, 100, 0, 255};
  std::uint32_t out[2];
  map.MapRow(bgra, rt::PixelOrder::kBgra, 5, 3, 2, out);
  EXPECT_EQ(out[0], 0x1e140au);
  EXPECT_EQ(out[1], 0x0064c8u);
}

TEST(PixelMap, ARowMappedInPartsEqualsTheRowMappedWhole) {
  PixelMap map = PixelMap::Masks(0xf800, 0x7e0, 0x1f);
  std::uint8_t row[13 * 4];
  for (int i = 0; i < 13 * 4; ++i) row[i] = static_cast<std::uint8_t>(i * 37);
  std::uint32_t whole[13], parts[13];
  map.MapRow(row, rt::PixelOrder::kRgba, 3, 6, 13, whole);
  map.MapRow(row, rt::PixelOrder::kRgba, 3, 6, 5, parts);
  map.MapRow(row + 5 * 4, rt::PixelOrder::kRgba, 8, 6, 8, parts + 5);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(parts[i], whole[i]) << i;
}

// --- A cube and grey levels: the pixel of each palette entry ---

TEST(PixelMap, ACubeDithersBetweenItsNeighbouringColours) {
  constexpr int n = 6;
  std::vector<std::uint32_t> pixels;
  std::map<std::uint32_t, Colour> shown;
  for (int r = 0; r < n; ++r) {
    for (int g = 0; g < n; ++g) {
      for (int b = 0; b < n; ++b) {
        auto pixel = static_cast<std::uint32_t>(1000 + pixels.size() * 3);  // not the index
        pixels.push_back(pixel);
        shown[pixel] = {LevelValue(r, n), LevelValue(g, n), LevelValue(b, n)};
      }
    }
  }
  PixelMap map = PixelMap::Cube(n, n, n, pixels);
  for (Colour colour : kColours) {
    Colour mean = MeanOfBlock(map, colour, [&](std::uint32_t p) {
      EXPECT_TRUE(shown.contains(p)) << p;
      Colour c = shown[p];
      // Only the two levels around the colour's own.
      EXPECT_LT(std::abs(c.r - colour.r), 51);
      EXPECT_LT(std::abs(c.g - colour.g), 51);
      EXPECT_LT(std::abs(c.b - colour.b), 51);
      return c;
    });
    ExpectNear(mean, colour, 3);
  }
}

TEST(PixelMap, GreyLevelsShowTheLuminance) {
  std::vector<std::uint32_t> pixels;
  for (int i = 0; i < 16; ++i) pixels.push_back(static_cast<std::uint32_t>(15 - i));  // reversed
  PixelMap map = PixelMap::Grey(pixels);
  for (Colour colour : kColours) {
    std::uint8_t y = Luminance(colour.r, colour.g, colour.b);
    Colour mean = MeanOfBlock(map, colour, [](std::uint32_t p) {
      std::uint8_t v = LevelValue(15 - static_cast<int>(p), 16);
      return Colour{v, v, v};
    });
    ExpectNear(mean, {y, y, y}, 3);
  }
}

// --- Storing pixel values as an image row holds them ---

struct StoreCase {
  int bits;
  bool msb_first;
  std::vector<std::uint8_t> bytes;  // of the pixels 0x11223344 and 0x000000ab
};

class Store : public ::testing::TestWithParam<StoreCase> {};

TEST_P(Store, WritesEachPixelInItsByteOrder) {
  const StoreCase& c = GetParam();
  const std::uint32_t pixels[] = {0x11223344, 0xab};
  std::vector<std::uint8_t> row(8, 0xee);
  ASSERT_TRUE(StoreRow(pixels, 2, c.bits, c.msb_first, row.data()));
  std::vector<std::uint8_t> expected = c.bytes;
  expected.resize(8, 0xee);
  EXPECT_EQ(row, expected);
}

INSTANTIATE_TEST_SUITE_P(
    PixelFormats, Store,
    ::testing::Values(StoreCase{8, false, {0x44, 0xab}}, StoreCase{8, true, {0x44, 0xab}},
                      StoreCase{16, false, {0x44, 0x33, 0xab, 0}},
                      StoreCase{16, true, {0x33, 0x44, 0, 0xab}},
                      StoreCase{24, false, {0x44, 0x33, 0x22, 0xab, 0, 0}},
                      StoreCase{24, true, {0x22, 0x33, 0x44, 0, 0, 0xab}},
                      StoreCase{32, false, {0x44, 0x33, 0x22, 0x11, 0xab, 0, 0, 0}},
                      StoreCase{32, true, {0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0xab}}));

TEST(StoreRow, RefusesSizesThatAreNotWholeBytes) {
  const std::uint32_t pixel = 1;
  std::uint8_t row[4] = {};
  EXPECT_FALSE(StoreRow(&pixel, 1, 4, false, row));
  EXPECT_FALSE(StoreRow(&pixel, 1, 12, false, row));
  EXPECT_EQ(row[0], 0);
}

// --- Colours shared from a colormap ---

// A colormap as a display keeps one: cells that other programs hold (read-only or writable), and
// free cells. A shared colour takes a read-only cell of exactly that colour, or a free one.
class FakeColormap {
 public:
  struct Entry {
    Colour colour;
    enum { kFree, kReadOnly, kWritable } state = kFree;
    int shares = 0;
  };
  explicit FakeColormap(int size) : entries(static_cast<std::size_t>(size)) {}

  ColourSource Source() {
    return {[this](Colour c) { return Share(c); },
            [this](std::vector<Cell>& cells) {
              for (Cell& cell : cells) cell.colour = entries.at(cell.pixel).colour;
            }};
  }
  std::optional<Cell> Share(Colour wanted) {
    ++asked;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      Entry& e = entries[i];
      if (e.state == Entry::kReadOnly && e.colour.r == wanted.r && e.colour.g == wanted.g &&
          e.colour.b == wanted.b) {
        ++e.shares;
        return Cell{static_cast<std::uint32_t>(i), e.colour};
      }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].state == Entry::kFree) {
        entries[i] = {wanted, Entry::kReadOnly, 1};
        return Cell{static_cast<std::uint32_t>(i), wanted};
      }
    }
    return std::nullopt;
  }
  Colour Show(std::uint32_t pixel) const { return entries.at(pixel).colour; }

  std::vector<Entry> entries;
  int asked = 0;
};

TEST(SharedColours, APseudoColourMapGetsACubeAndLeavesRoomForOthers) {
  FakeColormap colormap(256);
  colormap.entries[0] = {{0, 0, 0}, FakeColormap::Entry::kReadOnly, 1};
  colormap.entries[1] = {{255, 255, 255}, FakeColormap::Entry::kReadOnly, 1};
  colormap.entries[2] = {{1, 2, 3}, FakeColormap::Entry::kWritable, 0};
  std::string why;
  auto map = MapForVisual({VisualClass::kPseudoColor, 256}, colormap.Source(), why);
  ASSERT_TRUE(map) << why;
  EXPECT_EQ(colormap.entries[0].shares, 2) << "black is shared, not taken twice";
  EXPECT_EQ(colormap.entries[2].colour.r, 1) << "another program's cell is left as it is";
  int free = 0;
  for (auto& e : colormap.entries) free += e.state == FakeColormap::Entry::kFree;
  EXPECT_GE(free, 32);
  for (Colour colour : kColours) {
    ExpectNear(MeanOfBlock(*map, colour, [&](std::uint32_t p) { return colormap.Show(p); }), colour,
               3);
  }
}

TEST(SharedColours, AFullColormapGivesTheNearestColoursItHolds) {
  // Every cell held by another program: a palette of 8 x 8 x 4 colours, writable.
  FakeColormap colormap(256);
  for (int i = 0; i < 256; ++i) {
    colormap.entries[static_cast<std::size_t>(i)] = {
        {LevelValue(i & 7, 8), LevelValue((i >> 3) & 7, 8), LevelValue(i >> 6, 4)},
        FakeColormap::Entry::kWritable,
        0};
  }
  std::string why;
  auto map = MapForVisual({VisualClass::kPseudoColor, 256}, colormap.Source(), why);
  ASSERT_TRUE(map) << why;
  for (auto& e : colormap.entries) EXPECT_EQ(e.state, FakeColormap::Entry::kWritable);
  for (Colour colour : kColours) {
    // Within half a step of the palette's coarsest channel, blue's 85.
    ExpectNear(MeanOfBlock(*map, colour, [&](std::uint32_t p) { return colormap.Show(p); }), colour,
               42);
  }
}

TEST(SharedColours, GreyVisualsGetGreyLevels) {
  for (VisualClass kind : {VisualClass::kGrayScale, VisualClass::kStaticGray}) {
    FakeColormap colormap(256);
    std::string why;
    auto map = MapForVisual({kind, 256}, colormap.Source(), why);
    ASSERT_TRUE(map) << why;
    for (auto& e : colormap.entries)
      EXPECT_TRUE(e.colour.r == e.colour.g && e.colour.g == e.colour.b);
    for (Colour colour : kColours) {
      std::uint8_t y = Luminance(colour.r, colour.g, colour.b);
      ExpectNear(MeanOfBlock(*map, colour, [&](std::uint32_t p) { return colormap.Show(p); }),
                 {y, y, y}, 3);
    }
  }
}

// A direct-colour colormap: each channel of a pixel picks a cell of that channel's own map. With
// `full`, other programs hold every cell as they found it: nothing more is given, only read.
class FakeDirectColormap {
 public:
  ColourSource Source() {
    return {[this](Colour c) { return Share(c); },
            [this](std::vector<Cell>& cells) {
              for (Cell& cell : cells) cell.colour = Show(cell.pixel);
            }};
  }
  std::optional<Cell> Share(Colour wanted) {
    if (full) return std::nullopt;
    std::uint32_t pixel =
        Take(red, wanted.r) << 16 | Take(green, wanted.g) << 8 | Take(blue, wanted.b);
    return Cell{pixel, wanted};
  }
  Colour Show(std::uint32_t p) const {
    return {red.at(p >> 16), green.at((p >> 8) & 0xff), blue.at(p & 0xff)};
  }
  std::vector<std::uint8_t> red, green, blue;
  bool full = false;

 private:
  static std::uint32_t Take(std::vector<std::uint8_t>& cells, std::uint8_t v) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (cells[i] == v) return static_cast<std::uint32_t>(i);
    }
    cells.push_back(v);
    return static_cast<std::uint32_t>(cells.size() - 1);
  }
};

TEST(SharedColours, DirectColourTakesARampForEachChannel) {
  FakeDirectColormap colormap;
  std::string why;
  auto map = MapForVisual({VisualClass::kDirectColor, 256, 0xff0000, 0xff00, 0xff},
                          colormap.Source(), why);
  ASSERT_TRUE(map) << why;
  EXPECT_LE(colormap.red.size(), 64u);
  for (Colour colour : kColours) {
    ExpectNear(MeanOfBlock(*map, colour, [&](std::uint32_t p) { return colormap.Show(p); }), colour,
               2);
  }
}

TEST(SharedColours, AFullDirectColormapGivesEachChannelTheNearestCellsItHolds) {
  // Every cell held by another program. Green runs against red, so that a cell near in all three
  // channels at once is far in one of them: each channel has to be looked up on its own.
  FakeDirectColormap colormap;
  for (int i = 0; i < 256; ++i) {
    colormap.red.push_back(LevelValue(i & 7, 8));
    colormap.green.push_back(LevelValue(7 - (i & 7), 8));
    colormap.blue.push_back(LevelValue(i >> 6, 4));
  }
  colormap.full = true;
  std::string why;
  auto map = MapForVisual({VisualClass::kDirectColor, 256, 0xff0000, 0xff00, 0xff},
                          colormap.Source(), why);
  ASSERT_TRUE(map) << why;
  // The dither runs between the values each channel holds: an area keeps its colour on average.
  for (Colour colour : kColours) {
    ExpectNear(MeanOfBlock(*map, colour, [&](std::uint32_t p) { return colormap.Show(p); }), colour,
               3);
  }
}

TEST(SharedColours, AColormapThatGivesNothingCannotBeDrawnOn) {
  FakeColormap empty(0);
  std::string why;
  EXPECT_FALSE(MapForVisual({VisualClass::kPseudoColor, 0}, empty.Source(), why));
  EXPECT_NE(why, "");
}

}  // namespace
}  // namespace rivo::pixel_formats
