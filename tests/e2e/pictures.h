// The saver's built-in pictures, decoded here the same way the system decodes them, and the
// comparisons that tell which picture and which logo are on the screen.
#pragma once

#include <windows.h>

#include <optional>

#include "desktop.h"

namespace rivo::e2e {

inline constexpr int kPictureCount = 6;
inline constexpr int kPictureWidth = 1280;
inline constexpr int kPictureHeight = 1024;

// Decoded built-in pictures (alpha 0 where the logo is transparent).
const Image& Picture(int index);
const Image& Preview(int index);
const Image& Logo();

// Where the saver's centred picture has its top-left corner on a screen of this size.
POINT CentredPictureOrigin(const Image& screen);

// Share of the screen pixels covered by `picture` placed at `origin` that show it, within a
// small tolerance (sampled every `step` pixels).
double MatchFraction(const Image& screen, const Image& picture, POINT origin, int step = 4);

// The built-in picture the screen shows centred, or -1 when none matches clearly.
int PictureOnScreen(const Image& screen);

// Share of the screen pixels outside `keep` that are black.
double BlackFractionOutside(const Image& screen, const RECT& keep);

// Screen pixels inside the visible part of `picture` at `origin` that differ from it clearly.
int DifferingPixels(const Image& screen, const Image& picture, POINT origin);

// Where the logo is drawn over `picture` (placed at `origin`): the logo image's rectangle in
// screen pixels, found by matching its opaque pixels. Empty when no logo is seen.
std::optional<RECT> FindLogo(const Image& screen, const Image& picture, POINT origin);

// Mean absolute difference per channel between `area` and `image` scaled to the area's size.
double MeanDifferenceScaled(const Image& area, const Image& image);

}  // namespace rivo::e2e
