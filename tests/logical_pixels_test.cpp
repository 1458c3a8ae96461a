// Where a picture lies on a screen at a fractional scale.
#include "platform/runtime/forms/pixels.h"

#include <gtest/gtest.h>

namespace rivo::rt {
namespace {

// A picture whose edge lies between two logical pixels would be resampled by the compositor and
// blurred; the rectangle grows to the next whole logical pixel on each side instead.
TEST(OnWholeLogicalPixels, PutsEdgesOnWholeLogicalPixels) {
  struct Case {
    const char* what;
    PixelRect drawn;
    int pixels_x, logical_x, pixels_y, logical_y;
    PixelRect area;
  };
  const Case cases[] = {
      {"scale 1: as drawn", {321, 7, 1599, 1073}, 1920, 1920, 1080, 1080, {321, 7, 1599, 1073}},
      {"scale 2: even pixels", {321, 7, 1599, 1073}, 1920, 960, 1080, 540, {320, 6, 1600, 1074}},
      {"scale 1.5: multiples of 3",
       {320, 0, 1600, 1080},
       1920,
       1280,
       1080,
       720,
       {318, 0, 1602, 1080}},
      {"scale 1.5, at the far edges",
       {1, 1, 1919, 1079},
       1920,
       1280,
       1080,
       720,
       {0, 0, 1920, 1080}},
      {"scale 1.25 across, 1 down", {3, 3, 7, 7}, 1600, 1280, 900, 900, {0, 3, 10, 7}},
      {"nothing drawn", {}, 1920, 1280, 1080, 720, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PixelRect area =
        OnWholeLogicalPixels(c.drawn, c.pixels_x, c.logical_x, c.pixels_y, c.logical_y);
    EXPECT_EQ(area, c.area);
    if (area.Empty()) continue;
    // Each edge is a whole number of logical pixels.
    EXPECT_EQ(area.left * c.logical_x % c.pixels_x, 0);
    EXPECT_EQ(area.right * c.logical_x % c.pixels_x, 0);
    EXPECT_EQ(area.top * c.logical_y % c.pixels_y, 0);
    EXPECT_EQ(area.bottom * c.logical_y % c.pixels_y, 0);
  }
}

}  // namespace
}  // namespace rivo::rt
