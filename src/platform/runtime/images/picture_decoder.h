#pragma once

#include "platform/runtime/forms/picture.h"
#include "platform/runtime/images/rgba_image.h"

namespace rivo::rt {

// The order of the colour bytes of a pixel. RGBA unless a platform presents another order
// directly: Windows bitmaps are B, G, R, X, the native order of its imaging component too.
enum class PixelOrder { kRgba, kBgra };

// Turns an embedded picture into pixels: each adapter supplies the decoder of its platform.
class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  // The byte order of the pixels Decode returns. A compositor fills its frames in the same order,
  // so that an adapter can present a frame as it is, with no copy to reorder it.
  virtual PixelOrder Order() const { return PixelOrder::kRgba; }
  // The picture at its full size. A transparent pixel has alpha 0, every other pixel alpha 255.
  // Data that does not decode raises the runtime's invalid-picture error.
  virtual RgbaImage Decode(const Picture& picture) = 0;
  // The same, written into `memory`'s pixels where they are large enough: a picture that follows
  // another of its size takes over the memory the other one had, where new memory would cost a
  // page fault for every few kilobytes. A decoder that cannot write into memory it is handed lets
  // it go before it decodes, so that the two never add up.
  virtual RgbaImage DecodeReusing(const Picture& picture, RgbaImage memory) {
    memory = {};
    return Decode(picture);
  }
  // Loads what decoding needs on the calling thread, ahead of the first picture: a worker that
  // decodes in advance calls it first. Failing here only means that Decode will fail too.
  virtual void Prepare() {}
};

}  // namespace rivo::rt
