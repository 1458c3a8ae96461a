#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace rivo::rt {

enum class PictureFormat { kJpeg, kGif, kIcon };

// An encoded picture held in memory (the program's own embedded data). Its size in pixels comes
// from the file's header; decoding is the adapter's job and happens only when it is drawn.
class Picture {
 public:
  Picture(PictureFormat format, std::span<const std::uint8_t> bytes);

  PictureFormat Format() const { return format_; }
  std::span<const std::uint8_t> Bytes() const { return bytes_; }
  int WidthPx() const { return width_; }
  int HeightPx() const { return height_; }
  // Whether the format rules out transparent pixels: a JPEG has none. Other formats are known
  // only once decoded.
  bool Opaque() const { return format_ == PictureFormat::kJpeg; }

 private:
  PictureFormat format_;
  std::span<const std::uint8_t> bytes_;
  int width_ = 0;
  int height_ = 0;
};

using PictureRef = std::shared_ptr<const Picture>;

}  // namespace rivo::rt
