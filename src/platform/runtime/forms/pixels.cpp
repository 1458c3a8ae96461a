/*
 * Converts twips to whole pixels by one rounding rule, and derives pixel rectangles for forms and
 * controls and the bands of an area around an inner rectangle.
 */
#include "platform/runtime/forms/pixels.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/runtime/forms/control.h"
#include "platform/runtime/forms/form.h"

namespace rivo::rt {

namespace {

// [from, to) widened to whole multiples of the pixels that make whole logical ones.
void Widen(int& from, int& to, int pixels, int logical) {
  if (pixels <= 0 || logical <= 0) return;
  // Example: 3840 real pixels shown as 2560 logical ones gives a gcd of 1280, so step is 3; from 7
  // becomes 6 and to 10 becomes 12, and to is capped at the screen's edge.
  int step = pixels / std::gcd(pixels, logical);
  from = from / step * step;
  to = std::min((to + step - 1) / step * step, pixels);
}

}  // namespace

int TwipsToPixels(double twips, double twips_per_pixel) {
  // 22.5 twips at 15 per pixel gives 1.5, which becomes 2; -7.5 gives -0.5, which becomes 0.
  double px = std::floor(twips / twips_per_pixel + 0.5);
  // Clamping before the cast keeps the double within int's range.
  return static_cast<int>(std::clamp(px, -1e9, 1e9));
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  PixelRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  // Every empty result is the same all-zero rectangle, so empties compare equal.
  return r.Empty() ? PixelRect{} : r;
}

PixelRect OnWholeLogicalPixels(PixelRect drawn, int pixels_x, int logical_x, int pixels_y,
                               int logical_y) {
  if (drawn.Empty()) return {};
  Widen(drawn.left, drawn.right, pixels_x, logical_x);
  Widen(drawn.top, drawn.bottom, pixels_y, logical_y);
  return drawn;
}

std::array<PixelRect, 4> Around(const PixelRect& area, const PixelRect& inner) {
  PixelRect in = Intersect(area, inner);
  if (in.Empty()) return {area, {}, {}, {}};
  // The bands above and below span the whole width, and those to the left and right only the
  // height of the overlap.
  return {PixelRect{area.left, area.top, area.right, in.top},
          PixelRect{area.left, in.bottom, area.right, area.bottom},
          PixelRect{area.left, in.top, in.left, in.bottom},
          PixelRect{in.right, in.top, area.right, in.bottom}};
}

PixelRect TwipsToPixels(double left, double top, double width, double height,
                        const ScreenInfo& screen) {
  return {TwipsToPixels(left, screen.TwipsPerPixelX), TwipsToPixels(top, screen.TwipsPerPixelY),
          TwipsToPixels(left + width, screen.TwipsPerPixelX),
          TwipsToPixels(top + height, screen.TwipsPerPixelY)};
}

PixelRect FormWindowRect(const Form& form, const ScreenInfo& screen) {
  PixelRect r;
  r.left = TwipsToPixels(form.Left(), screen.TwipsPerPixelX);
  r.top = TwipsToPixels(form.Top(), screen.TwipsPerPixelY);
  // Here the size is rounded rather than the far edge: at 15 twips per pixel, a left of 8 and a
  // width of 14 twips give a width of 1 pixel, where rounding both edges would give 0.
  r.right = r.left + TwipsToPixels(form.Width(), screen.TwipsPerPixelX);
  r.bottom = r.top + TwipsToPixels(form.Height(), screen.TwipsPerPixelY);
  return r;
}

PixelRect ControlRect(const Control& control, const ScreenInfo& screen) {
  float x = 0, y = 0;
  AbsolutePosition(control, x, y);
  return TwipsToPixels(x, y, control.Width(), control.Height(), screen);
}

}  // namespace rivo::rt
