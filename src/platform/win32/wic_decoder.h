#pragma once

#include "platform/runtime/picture_decoder.h"

struct IWICImagingFactory;

namespace rivo::win32 {

// Decodes the embedded pictures (JPEG, GIF, icon) from memory with Windows Imaging Component.
// A GIF's transparent colour becomes alpha 0; data that does not decode raises the runtime's
// invalid-picture error. The factory is made on first use, on the thread that decodes, which
// initialises COM there once for the thread's life. Link: windowscodecs, ole32, uuid.
class WicDecoder : public rt::PictureDecoder {
 public:
  WicDecoder();
  ~WicDecoder() override;
  WicDecoder(const WicDecoder&) = delete;
  WicDecoder& operator=(const WicDecoder&) = delete;

  rt::RgbaImage Decode(const rt::Picture& picture) override;
  rt::PixelOrder Order() const override { return rt::PixelOrder::kBgra; }

 private:
  IWICImagingFactory* Factory();

  IWICImagingFactory* factory_ = nullptr;
};

}  // namespace rivo::win32
