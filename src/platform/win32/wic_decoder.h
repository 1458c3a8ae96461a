#pragma once

#include <thread>

#include "platform/runtime/forms/picture.h"
#include "platform/runtime/images/picture_decoder.h"

struct IWICImagingFactory;

namespace rivo::win32 {

// Decodes the embedded pictures (JPEG, GIF, icon) from memory with Windows Imaging Component.
// A GIF's transparent colour becomes alpha 0; data that does not decode raises the runtime's
// invalid-picture error. COM's library (ole32) is loaded by name on first use. Link: uuid.
//
// Each thread that decodes has its own factory, made on its first decode (or Prepare), with COM
// initialised there once for the thread's life: a single-threaded apartment on the thread that
// made the decoder, the user-interface thread; a multithreaded one on any other, a worker that
// decodes in advance, since a single-threaded apartment makes a hidden window and would start
// the window system on that thread too.
class WicDecoder : public rt::PictureDecoder {
 public:
  WicDecoder();
  ~WicDecoder() override;
  WicDecoder(const WicDecoder&) = delete;
  WicDecoder& operator=(const WicDecoder&) = delete;

  rt::RgbaImage Decode(const rt::Picture& picture) override;
  rt::PixelOrder Order() const override { return rt::PixelOrder::kBgra; }
  void Prepare() override;

 private:
  IWICImagingFactory* Factory();

  std::thread::id owner_;
  IWICImagingFactory* factory_ = nullptr;  // the owner thread's
};

}  // namespace rivo::win32
