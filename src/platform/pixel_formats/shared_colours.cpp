#include "platform/pixel_formats/shared_colours.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace rivo::pixel_formats {

namespace {

// Enough colours that the ordered dither shows a picture well, few enough that the programs that
// share the colormap keep room for theirs: a 6 x 6 x 6 cube in 256 cells leaves 40 free.
constexpr int kMostCubeLevels = 6;
constexpr int kMostGreyLevels = 64;
constexpr int kMostChannelLevels = 64;

int Channel(Colour c, int i) {
  return i == 0 ? c.r : i == 1 ? c.g : c.b;
}

int Distance(Colour a, Colour b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// Colours taken from the source, with the cells the colormap holds as the fallback for what it
// refuses.
class Taker {
 public:
  Taker(const Visual& visual, const ColourSource& source) : visual_(visual), source_(source) {}

  std::optional<Cell> Share(Colour wanted) { return source_.share(wanted); }

  // How many different values the cells hold in this channel.
  int DistinctValues(int channel) {
    if (!cells_) cells_ = Cells();
    bool seen[256] = {};
    int count = 0;
    for (const Cell& cell : *cells_) {
      bool& s = seen[Channel(cell.colour, channel)];
      count += !s;
      s = true;
    }
    return count;
  }

  // The cell whose colour is nearest to `wanted`; with `channel` 0..2 only that channel counts.
  std::optional<Cell> Nearest(Colour wanted, int channel = -1) {
    if (!cells_) cells_ = Cells();
    auto distance = [&](const Cell& cell) {
      if (channel < 0) return Distance(cell.colour, wanted);
      return std::abs(Channel(cell.colour, channel) - Channel(wanted, channel));
    };
    auto best = std::min_element(cells_->begin(), cells_->end(), [&](const Cell& a, const Cell& b) {
      return distance(a) < distance(b);
    });
    if (best == cells_->end()) return std::nullopt;
    return *best;
  }

 private:
  // Every cell of the colormap as it shows now. A direct-colour pixel names a cell of each
  // channel: pixel i names cell i of all three.
  std::vector<Cell> Cells() {
    std::vector<Cell> cells(static_cast<std::size_t>(std::max(visual_.colormap_entries, 0)));
    for (std::size_t i = 0; i < cells.size(); ++i) {
      auto n = static_cast<std::uint32_t>(i);
      cells[i].pixel = visual_.kind != VisualClass::kDirectColor
                           ? n
                           : Spread(n, visual_.red_mask) | Spread(n, visual_.green_mask) |
                                 Spread(n, visual_.blue_mask);
    }
    if (!cells.empty()) source_.query(cells);
    return cells;
  }
  static std::uint32_t Spread(std::uint32_t n, std::uint32_t mask) {
    return mask ? (n << std::countr_zero(mask)) & mask : 0;
  }

  const Visual& visual_;
  const ColourSource& source_;
  std::optional<std::vector<Cell>> cells_;
};

std::optional<PixelMap> CubeMap(const Visual& visual, const ColourSource& source,
                                std::string& why) {
  const int entries = visual.colormap_entries;
  int n = 2;
  while (n < kMostCubeLevels && (n + 1) * (n + 1) * (n + 1) <= entries * 7 / 8) ++n;
  Taker taker(visual, source);
  std::vector<std::uint32_t> pixels;
  for (int r = 0; r < n; ++r) {
    for (int g = 0; g < n; ++g) {
      for (int b = 0; b < n; ++b) {
        Colour c{LevelValue(r, n), LevelValue(g, n), LevelValue(b, n)};
        auto cell = taker.Share(c);
        if (!cell) cell = taker.Nearest(c);
        if (!cell) {
          why = "its colormap gives no colours";
          return std::nullopt;
        }
        pixels.push_back(cell->pixel);
      }
    }
  }
  return PixelMap::Cube(n, n, n, std::move(pixels));
}

std::optional<PixelMap> GreyMap(const Visual& visual, const ColourSource& source,
                                std::string& why) {
  const int entries = visual.colormap_entries;
  int n = std::clamp(entries * 7 / 8, 2, kMostGreyLevels);
  Taker taker(visual, source);
  std::vector<std::uint32_t> pixels;
  for (int i = 0; i < n; ++i) {
    std::uint8_t v = LevelValue(i, n);
    auto cell = taker.Share({v, v, v});
    if (!cell) cell = taker.Nearest({v, v, v});
    if (!cell) {
      why = "its colormap gives no greys";
      return std::nullopt;
    }
    pixels.push_back(cell->pixel);
  }
  return PixelMap::Grey(std::move(pixels));
}

// Direct colour: each channel's value goes through the colormap on its own, so a ramp of greys
// gives every channel its levels at once.
std::optional<PixelMap> DirectMap(const Visual& visual, const ColourSource& source,
                                  std::string& why) {
  const std::uint32_t masks[3] = {visual.red_mask, visual.green_mask, visual.blue_mask};
  int levels[3];
  for (int c = 0; c < 3; ++c) {
    levels[c] = std::min(
        {1 << std::min(std::popcount(masks[c]), 8), visual.colormap_entries, kMostChannelLevels});
    if (levels[c] < 2) {
      why = "its colour masks are not usable";
      return std::nullopt;
    }
  }
  Taker taker(visual, source);
  PixelMap::Channel channels[3];
  // Each level of each channel: the colormap's own cell for it, or where it is full, the cell
  // nearest in that channel; `exact` tells whether every level got its own colour. False when
  // the colormap gives nothing.
  auto take = [&](bool& exact) {
    exact = true;
    for (int c = 0; c < 3; ++c) channels[c].assign(static_cast<std::size_t>(levels[c]), 0);
    int most = std::max({levels[0], levels[1], levels[2]});
    for (int k = 0; k < most; ++k) {
      int level[3];
      for (int c = 0; c < 3; ++c) level[c] = std::min(k, levels[c] - 1);
      Colour wanted{LevelValue(level[0], levels[0]), LevelValue(level[1], levels[1]),
                    LevelValue(level[2], levels[2])};
      auto shared = taker.Share(wanted);
      exact = exact && shared.has_value();
      for (int c = 0; c < 3; ++c) {
        auto cell = shared ? shared : taker.Nearest(wanted, c);
        if (!cell) {
          why = "its colormap gives no colours";
          return false;
        }
        channels[c][static_cast<std::size_t>(level[c])] = cell->pixel & masks[c];
      }
    }
    return true;
  };
  bool exact = true;
  if (!take(exact)) return std::nullopt;
  if (!exact) {
    // A full colormap: many neighbouring levels fall on one cell, and the dither between them
    // shows that one colour. As many levels as the channel holds values let the dither run
    // between the values there are, so that an area keeps its colour on average.
    for (int c = 0; c < 3; ++c) levels[c] = std::clamp(taker.DistinctValues(c), 2, levels[c]);
    if (!take(exact)) return std::nullopt;
  }
  return PixelMap::Channels(std::move(channels[0]), std::move(channels[1]), std::move(channels[2]));
}

}  // namespace

std::optional<PixelMap> MapForVisual(const Visual& visual, const ColourSource& colours,
                                     std::string& why) {
  switch (visual.kind) {
    case VisualClass::kTrueColor:
      if (!visual.red_mask || !visual.green_mask || !visual.blue_mask) {
        why = "its colour masks are not usable";
        return std::nullopt;
      }
      return PixelMap::Masks(visual.red_mask, visual.green_mask, visual.blue_mask);
    case VisualClass::kDirectColor:
      return DirectMap(visual, colours, why);
    case VisualClass::kPseudoColor:
    case VisualClass::kStaticColor:
      return CubeMap(visual, colours, why);
    case VisualClass::kGrayScale:
    case VisualClass::kStaticGray:
      return GreyMap(visual, colours, why);
  }
  why = "its kind of visual is unknown";
  return std::nullopt;
}

}  // namespace rivo::pixel_formats
