#pragma once

#include "platform/runtime/picture_decoder.h"

namespace rivo::imaging {

// Decodes the embedded pictures from memory: JPEG with libjpeg-turbo, GIF with giflib (its
// transparent colour becoming alpha 0). Icons are the form's and the program file's; nothing here
// draws them, so they are not decoded.
class JpegGifDecoder : public rt::PictureDecoder {
 public:
  JpegGifDecoder();
  ~JpegGifDecoder() override;
  JpegGifDecoder(const JpegGifDecoder&) = delete;
  JpegGifDecoder& operator=(const JpegGifDecoder&) = delete;

  rt::RgbaImage Decode(const rt::Picture& picture) override;

 private:
  rt::RgbaImage DecodeJpeg(const rt::Picture& picture);
  rt::RgbaImage DecodeGif(const rt::Picture& picture);

  void* jpeg_ = nullptr;  // the TurboJPEG decompressor, made once and reused
};

}  // namespace rivo::imaging
