#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/runtime/forms/pixels.h"
#include "platform/runtime/images/picture_decoder.h"

namespace rivo::rt {

// Memory a frame is composed into, lent by whoever shows it, so that the frame is drawn where it
// is shown rather than copied there. It may hold only part of the frame: the rectangle of
// `width` x `height` pixels whose top-left pixel is the frame's (left, top).
struct ComposeTarget {
  std::uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  std::size_t stride = 0;  // bytes from one row to the next
  PixelOrder order = PixelOrder::kRgba;
  int left = 0, top = 0;
  // The lender's word that the memory still holds what the last composition into it left there:
  // the background that cannot have changed is then left alone.
  bool holds_last = false;

  PixelRect Area() const { return {left, top, left + width, top + height}; }
  // The target's pixel at the frame's (x, y).
  std::uint8_t* At(int x, int y) const {
    return pixels + static_cast<std::size_t>(y - top) * stride +
           static_cast<std::size_t>(x - left) * 4;
  }
};

}  // namespace rivo::rt
