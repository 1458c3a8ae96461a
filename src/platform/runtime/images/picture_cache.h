#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/runtime/forms/picture.h"
#include "platform/runtime/images/picture_decoder.h"
#include "platform/runtime/images/rgba_image.h"

namespace rivo::rt {

// A run of opaque pixels in one row of a sprite: x from `begin` up to, not including, `end`.
struct OpaqueRun {
  int begin = 0;
  int end = 0;
};

// Pixels ready to be drawn: the image and, worked out once, the runs of opaque pixels of each row,
// so that drawing copies whole runs and never tests a pixel for transparency. An opaque image
// needs no runs: every row is drawn whole.
class Sprite {
 public:
  // `opaque`: the image is known to have no transparent pixel (a decoded JPEG, or a picture scaled
  // from one), so its pixels need no scan.
  Sprite(RgbaImage image, bool opaque);
  const RgbaImage& Image() const { return image_; }
  // The image, its memory to be reused; the sprite is left empty.
  RgbaImage TakeImage() { return std::move(image_); }
  bool Opaque() const { return opaque_; }
  // The opaque runs of row y, left to right; only for an image that is not opaque.
  const OpaqueRun* RunsBegin(int y) const {
    return runs_.data() + row_start_[static_cast<std::size_t>(y)];
  }
  const OpaqueRun* RunsEnd(int y) const {
    return runs_.data() + row_start_[static_cast<std::size_t>(y) + 1];
  }

 private:
  RgbaImage image_;
  bool opaque_;
  std::vector<std::uint32_t> row_start_;
  std::vector<OpaqueRun> runs_;
};

// The decoded pictures of one surface. A picture is decoded the first time it is drawn, and a
// stretched picture is scaled the first time it is drawn at a size; both are then kept for as long
// as every composition draws them, and let go by the first composition that does not. A
// composition may also keep a stretched copy that it does not draw (see Keep).
class PictureCache {
 public:
  explicit PictureCache(PictureDecoder& decoder) : decoder_(decoder) {}

  // The picture at its natural size.
  const Sprite& Natural(const Picture& picture);
  // The picture scaled to width x height pixels.
  const Sprite& Stretched(const Picture& picture, int width, int height);

  // Keeps the picture's copy at width x height (0 x 0: its natural size), if there is one,
  // through this composition whether it is drawn or not; makes none. True when there is one.
  bool Keep(const Picture& picture, int width, int height);

  // A composition runs between these two; EndComposition lets go of what it neither drew nor
  // kept. MakeRoom, after the keeping, lets go of the same before anything new is decoded, but
  // holds on to the memory of the largest picture let go until the composition ends: the first
  // picture decoded after it is written there, as a slide change takes over the memory of the
  // picture that left instead of faulting in new pages. Nothing is held between compositions.
  void BeginComposition();
  void MakeRoom();
  void EndComposition();

  std::size_t Held() const { return entries_.size(); }
  std::uint64_t Decodes() const { return decodes_; }

 private:
  struct Entry {
    const std::uint8_t* data;  // the encoded picture's bytes: pictures of the same data share one
    int width;                 // 0 for the natural size
    int height;
    std::unique_ptr<Sprite> sprite;
    bool used;
  };
  Entry* Find(const Picture& picture, int width, int height);

  PictureDecoder& decoder_;
  std::vector<Entry> entries_;
  RgbaImage spare_;  // memory let go by MakeRoom, for the next decode of this composition
  std::uint64_t decodes_ = 0;
};

}  // namespace rivo::rt
