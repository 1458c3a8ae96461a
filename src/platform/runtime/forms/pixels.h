#pragma once

#include <array>

namespace rivo::rt {

class Form;
struct ScreenInfo;

// A rectangle of whole pixels; right and bottom are exclusive.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool operator==(const PixelRect&) const = default;
};

// The part of `a` inside `b`; empty when they do not meet.
PixelRect Intersect(const PixelRect& a, const PixelRect& b);

// The part of `area` outside `inner` as four bands, above, below, left and right of it; those
// with nothing in them are empty. All of `area` when the two do not meet.
std::array<PixelRect, 4> Around(const PixelRect& area, const PixelRect& inner);

// The part of a screen of `pixels_x` by `pixels_y` real pixels, shown as `logical_x` by
// `logical_y` logical ones, that holds `drawn`, widened so that its edges fall on whole logical
// pixels: at a scale of 3/2 on both axes, on multiples of 3 pixels. A compositor would resample an
// edge between two logical pixels and blur it. Empty when `drawn` is.
PixelRect OnWholeLogicalPixels(PixelRect drawn, int pixels_x, int logical_x, int pixels_y,
                               int logical_y);

// Twips to the nearest whole pixel, a half rounded up. Every adapter and the compositor use this
// one rule, so that a native control, the frame drawn around it and the window it sits in meet
// on the same pixel. Values beyond any screen are clamped rather than overflowing.
int TwipsToPixels(double twips, double twips_per_pixel);

// An area given in twips as the pixels it covers: each edge is rounded on its own, so that areas
// that touch in twips touch in pixels.
PixelRect TwipsToPixels(double left, double top, double width, double height,
                        const ScreenInfo& screen);

// A form's window rectangle, on the screen or in its parent's client area once it has become a
// child window: position and size are rounded each, so that a window keeps its size wherever it
// moves.
PixelRect FormWindowRect(const Form& form, const ScreenInfo& screen);

// A control's rectangle in its form's client area.
PixelRect ControlRect(const class Control& control, const ScreenInfo& screen);

}  // namespace rivo::rt
