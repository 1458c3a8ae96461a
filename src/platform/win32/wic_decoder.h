#pragma once

#include "platform/runtime/picture_decoder.h"

struct IWICImagingFactory;

namespace rivo::win32 {

// Decodes the embedded pictures (JPEG, GIF, icon) from memory with Windows Imaging Component.
// A GIF's transparent colour becomes alpha 0. The factory is made on first use on the thread that
// decodes, which initialises COM there once. Link: windowscodecs, ole32, uuid.
class WicDecoder : public rt::PictureDecoder {
 public:
  WicDecoder();
  ~WicDecoder() override;
  WicDecoder(const WicDecoder&) = delete;
  WicDecoder& operator=(const WicDecoder&) = delete;

  rt::RgbaImage Decode(const rt::Picture& picture) override;

 private:
  IWICImagingFactory* Factory();

  IWICImagingFactory* factory_ = nullptr;
  bool com_initialised_ = false;
};

}  // namespace rivo::win32
