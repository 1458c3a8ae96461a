// Pictures, previews, logo and icon built into the program.
#pragma once

#include <cstddef>

namespace rivo::assets {

// A read-only block of embedded file data. The bytes live for the whole run of the program.
struct Blob {
  const unsigned char* data;
  std::size_t size;
};

inline constexpr int kPictureCount = 6;

// Full-size picture i (1280x1024 baseline JPEG), 0 <= i < kPictureCount.
// Any other i gives an empty Blob {nullptr, 0}.
Blob Picture(int i);

// The 200x150 JPEG preview of picture i; an empty Blob for i out of range.
Blob Preview(int i);

// The 233x62 GIF logo with one transparent colour.
Blob Logo();

// The program icon as an .ico file (one 32x32 24-bit image).
Blob Icon();

}  // namespace rivo::assets
