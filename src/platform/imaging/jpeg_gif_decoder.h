#pragma once

#include "platform/runtime/images/picture_decoder.h"

namespace rivo::imaging {

// Decodes the embedded pictures from memory: JPEG with libjpeg-turbo, GIF with giflib (its
// transparent colour becoming alpha 0). Icons are the form's and the program file's; nothing here
// draws them, so they are not decoded.
class JpegGifDecoder : public rt::PictureDecoder {
 public:
  // Pictures come out in `order`: R, G, B, A unless a platform presents B, G, R, A directly.
  explicit JpegGifDecoder(rt::PixelOrder order = rt::PixelOrder::kRgba);
  ~JpegGifDecoder() override;
  JpegGifDecoder(const JpegGifDecoder&) = delete;
  JpegGifDecoder& operator=(const JpegGifDecoder&) = delete;

  rt::PixelOrder Order() const override { return order_; }
  rt::RgbaImage Decode(const rt::Picture& picture) override;
  rt::RgbaImage DecodeReusing(const rt::Picture& picture, rt::RgbaImage memory) override;

 private:
  rt::RgbaImage DecodeJpeg(const rt::Picture& picture, rt::RgbaImage image);
  rt::RgbaImage DecodeGif(const rt::Picture& picture, rt::RgbaImage image);

  rt::PixelOrder order_;
  void* jpeg_ = nullptr;  // the TurboJPEG decompressor, made once and reused
};

}  // namespace rivo::imaging
