/*
 * Reads a picture's pixel size from the header of its encoded bytes without decoding it, and
 * rejects bytes too short to hold that header by throwing an invalid-property-value error. A JPEG
 * is searched for its frame header, a GIF gives its logical screen size, and an icon gives the
 * first entry of its directory.
 */
#include "platform/runtime/forms/picture.h"

#include "platform/runtime/values/runtime_error.h"

namespace rivo::rt {
namespace {

int Be16(std::span<const std::uint8_t> b, std::size_t at) {
  return (b[at] << 8) | b[at + 1];
}
int Le16(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (b[at + 1] << 8);
}

// Walks the JPEG markers up to the first start-of-frame, which holds the size.
void JpegSize(std::span<const std::uint8_t> b, int& w, int& h) {
  std::size_t i = 2;
  // A frame header's width is read from i + 7 and i + 8, so at least ten bytes from i must exist.
  while (i + 9 < b.size()) {
    if (b[i] != 0xFF) break;
    std::uint8_t marker = b[i + 1];
    // Fill bytes of 0xFF before a marker are skipped one at a time.
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    // 0xC4, 0xC8 and 0xCC fall in the same range but are not frame headers.
    bool sof =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      h = Be16(b, i + 5);
      w = Be16(b, i + 7);
      return;
    }
    // The segment length counts its own two bytes but not the marker's two.
    i += 2 + static_cast<std::size_t>(Be16(b, i + 2));
  }
  throw RuntimeError::InvalidPropertyValue();
}

}  // namespace

Picture::Picture(PictureFormat format, std::span<const std::uint8_t> bytes)
    : format_(format), bytes_(bytes) {
  switch (format) {
    case PictureFormat::kJpeg:
      if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
        throw RuntimeError::InvalidPropertyValue();
      }
      JpegSize(bytes, width_, height_);
      break;
    case PictureFormat::kGif:
      if (bytes.size() < 10) throw RuntimeError::InvalidPropertyValue();
      width_ = Le16(bytes, 6);
      height_ = Le16(bytes, 8);
      break;
    case PictureFormat::kIcon:
      if (bytes.size() < 22) throw RuntimeError::InvalidPropertyValue();
      // An icon directory stores 256 as 0.
      width_ = bytes[6] == 0 ? 256 : bytes[6];
      height_ = bytes[7] == 0 ? 256 : bytes[7];
      break;
  }
}

}  // namespace rivo::rt
