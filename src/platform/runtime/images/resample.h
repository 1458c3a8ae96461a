#pragma once

#include "platform/runtime/images/rgba_image.h"

namespace rivo::rt {

// Scales an image to another size with a triangle filter whose width follows the scale: when
// shrinking, each output pixel is a weighted average of all the source pixels it covers; when
// enlarging, it interpolates linearly between the nearest source pixels. Never a plain pick of
// the nearest pixel, so a shrunk picture keeps its fine detail as smooth colour, without jaggies.
RgbaImage Resample(const RgbaImage& source, int width, int height);

}  // namespace rivo::rt
