#pragma once

// The pixel map of a display whose colours come from a colormap shared with other programs: the
// colours are asked for as shared, read-only ones, a few dozen at most, so that the other
// programs keep theirs; a colour the colormap has no room for is replaced by the nearest one it
// holds. Nothing here changes a colour anyone else uses.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/pixel_formats/pixel_map.h"

namespace rivo::pixel_formats {

// The kinds of visual, numbered as the X protocol numbers them.
enum class VisualClass {
  kStaticGray = 0,
  kGrayScale = 1,
  kStaticColor = 2,
  kPseudoColor = 3,
  kTrueColor = 4,
  kDirectColor = 5
};

struct Visual {
  VisualClass kind;
  int colormap_entries;  // per channel for direct colour
  std::uint32_t red_mask = 0, green_mask = 0, blue_mask = 0;
};

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
};

// A cell of the colormap: its pixel and the colour it shows.
struct Cell {
  std::uint32_t pixel = 0;
  Colour colour;
};

// The window's colormap, as the window system offers it.
struct ColourSource {
  // A shared read-only cell showing `wanted`, or the nearest the display can show; nullopt when
  // the colormap has no room left.
  std::function<std::optional<Cell>(Colour wanted)> share;
  // Fills in the colour that each cell's pixel shows now.
  std::function<void(std::vector<Cell>& cells)> query;
};

// The pixel map for the visual, with its colours taken from `colours` where the visual has a
// colormap. nullopt when the visual cannot be drawn on; `why` then says what is wrong.
std::optional<PixelMap> MapForVisual(const Visual& visual, const ColourSource& colours,
                                     std::string& why);

}  // namespace rivo::pixel_formats
