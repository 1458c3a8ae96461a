#pragma once

#include <string>

#include "platform/runtime/images/rgba_image.h"

namespace rivo::headless {

// Writes the image as an 8-bit RGBA PNG file. Returns false, with the reason in `error`, when the
// file cannot be written.
bool WritePng(const rt::RgbaImage& image, const std::string& path, std::string& error);

}  // namespace rivo::headless
