#include "platform/win32/wic_decoder.h"

#include <wincodec.h>
#include <windows.h>

#include "platform/runtime/runtime_error.h"

namespace rivo::win32 {

WicDecoder::WicDecoder() = default;

WicDecoder::~WicDecoder() {
  if (factory_) factory_->Release();
  if (com_initialised_) CoUninitialize();
}

IWICImagingFactory* WicDecoder::Factory() {
  return factory_;
}

rt::RgbaImage WicDecoder::Decode(const rt::Picture&) {
  throw rt::RuntimeError::InvalidPicture();
}

}  // namespace rivo::win32
