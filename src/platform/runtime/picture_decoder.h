#pragma once

#include "platform/runtime/picture.h"
#include "platform/runtime/rgba_image.h"

namespace rivo::rt {

// Turns an embedded picture into pixels: each adapter supplies the decoder of its platform.
class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  // The picture at its full size. A transparent pixel has alpha 0, every other pixel alpha 255.
  // Data that does not decode raises the runtime's invalid-picture error.
  virtual RgbaImage Decode(const Picture& picture) = 0;
};

}  // namespace rivo::rt
