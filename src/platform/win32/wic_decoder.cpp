#include "platform/win32/wic_decoder.h"

#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/runtime/values/runtime_error.h"
#include "platform/win32/com_library.h"

namespace rivo::win32 {

namespace {

template <typename T>
using Com = Microsoft::WRL::ComPtr<T>;

void Check(HRESULT hr) {
  if (FAILED(hr)) throw rt::RuntimeError::InvalidPicture();
}

const GUID& ContainerOf(rt::PictureFormat format) {
  switch (format) {
    case rt::PictureFormat::kJpeg:
      return GUID_ContainerFormatJpeg;
    case rt::PictureFormat::kGif:
      return GUID_ContainerFormatGif;
    case rt::PictureFormat::kIcon:
      break;
  }
  return GUID_ContainerFormatIco;
}

// Where a GIF's first image lies on its canvas; other formats fill theirs.
void FrameOffset(IWICBitmapFrameDecode* frame, int& left, int& top) {
  left = top = 0;
  Com<IWICMetadataQueryReader> reader;
  if (FAILED(frame->GetMetadataQueryReader(&reader))) return;
  auto read = [&](const wchar_t* name, int& out) {
    PROPVARIANT value;
    PropVariantInit(&value);
    if (SUCCEEDED(reader->GetMetadataByName(name, &value)) && value.vt == VT_UI2) {
      out = value.uiVal;
    }
    if (Ole().clear_variant) Ole().clear_variant(&value);
  };
  read(L"/imgdesc/Left", left);
  read(L"/imgdesc/Top", top);
}

constexpr int kBandRows = 64;

// Copies a frame of 24-bit B, G, R pixels into `pixels` as B, G, R, 255, a band of rows at a time.
void CopyBgr(IWICBitmapFrameDecode* frame, rt::RgbaImage& pixels) {
  const auto width = static_cast<std::size_t>(pixels.width);
  const std::size_t stride = (width * 3 + 3) & ~std::size_t{3};
  std::vector<std::uint8_t> band_bytes(stride * kBandRows);
  for (int y = 0; y < pixels.height; y += kBandRows) {
    int rows = std::min(kBandRows, pixels.height - y);
    WICRect band{0, y, pixels.width, rows};
    Check(frame->CopyPixels(&band, static_cast<UINT>(stride),
                            static_cast<UINT>(stride * static_cast<std::size_t>(rows)),
                            band_bytes.data()));
    for (int r = 0; r < rows; ++r) {
      const std::uint8_t* in = band_bytes.data() + stride * static_cast<std::size_t>(r);
      std::uint8_t* out = pixels.Row(y + r);
      for (std::size_t x = 0; x < width; ++x, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
      }
    }
  }
}

// The first frame of a picture, read from the embedded bytes in place (WIC never writes through
// the stream's pointer) by the decoder of the picture's own format, so that data of another kind
// does not pass for it. The stream and the decoder live as long as the frame needs them.
Com<IWICBitmapFrameDecode> FirstFrame(IWICImagingFactory* factory, const rt::Picture& picture) {
  auto bytes = picture.Bytes();
  if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) throw rt::RuntimeError::InvalidPicture();
  Com<IWICStream> stream;
  Check(factory->CreateStream(&stream));
  Check(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                     static_cast<DWORD>(bytes.size())));
  Com<IWICBitmapDecoder> decoder;
  Check(factory->CreateDecoder(ContainerOf(picture.Format()), nullptr, &decoder));
  Check(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand));
  Com<IWICBitmapFrameDecode> frame;
  Check(decoder->GetFrame(0, &frame));
  return frame;
}

// Straight (not premultiplied) B, G, R, A, the order a Windows bitmap wants, so a frame composed
// from these pixels is presented as it is. A GIF's transparent colour comes out with alpha 0.
void CopyConverted(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame,
                   rt::RgbaImage& pixels) {
  Com<IWICFormatConverter> converter;
  Check(factory->CreateFormatConverter(&converter));
  Check(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                              0.0, WICBitmapPaletteTypeCustom));
  // In bands of rows, so that the converter's own buffer stays a band, not a second picture.
  for (int y = 0; y < pixels.height; y += kBandRows) {
    WICRect band{0, y, pixels.width, std::min(kBandRows, pixels.height - y)};
    Check(converter->CopyPixels(
        &band, static_cast<UINT>(pixels.Stride()),
        static_cast<UINT>(pixels.Stride() * static_cast<std::size_t>(band.Height)), pixels.Row(y)));
  }
}

// Transparent is all zero and everything else fully opaque, whatever the codec left in the
// colour channels, so every decoder hands the compositor the same pixels.
void SettleAlpha(rt::RgbaImage& pixels) {
  for (std::size_t i = 0; i < pixels.pixels.size(); i += 4) {
    std::uint8_t* p = pixels.pixels.data() + i;
    if (p[3] == 0) {
      p[0] = p[1] = p[2] = 0;
    } else {
      p[3] = 255;
    }
  }
}

// A GIF whose image is smaller than its canvas: the image at its place, the rest transparent.
rt::RgbaImage OnCanvas(IWICBitmapFrameDecode* frame, const rt::RgbaImage& pixels, int canvas_w,
                       int canvas_h) {
  int left = 0, top = 0;
  FrameOffset(frame, left, top);
  rt::RgbaImage canvas;
  canvas.Resize(canvas_w, canvas_h);
  std::fill(canvas.pixels.begin(), canvas.pixels.end(), std::uint8_t{0});
  for (int y = 0; y < pixels.height && top + y < canvas_h; ++y) {
    int n = std::min(pixels.width, canvas_w - left);
    if (n <= 0) break;
    std::memcpy(canvas.Row(top + y) + static_cast<std::size_t>(left) * 4, pixels.Row(y),
                static_cast<std::size_t>(n) * 4);
  }
  return canvas;
}

rt::RgbaImage DecodeWith(IWICImagingFactory* factory, const rt::Picture& picture) {
  Com<IWICBitmapFrameDecode> frame = FirstFrame(factory, picture);
  UINT width = 0, height = 0;
  Check(frame->GetSize(&width, &height));
  if (width == 0 || height == 0 || width > 32767 || height > 32767) {
    throw rt::RuntimeError::InvalidPicture();
  }
  rt::RgbaImage pixels;
  pixels.Resize(static_cast<int>(width), static_cast<int>(height));
  WICPixelFormatGUID native{};
  if (picture.Opaque() && SUCCEEDED(frame->GetPixelFormat(&native)) &&
      native == GUID_WICPixelFormat24bppBGR) {
    // A colour JPEG comes as B, G, R: widening it here is quicker than the general converter.
    CopyBgr(frame.Get(), pixels);
  } else {
    CopyConverted(factory, frame.Get(), pixels);
  }
  if (!picture.Opaque()) SettleAlpha(pixels);

  int canvas_w = picture.Format() == rt::PictureFormat::kGif ? picture.WidthPx() : 0;
  int canvas_h = picture.Format() == rt::PictureFormat::kGif ? picture.HeightPx() : 0;
  if (canvas_w <= 0 || canvas_h <= 0 || (canvas_w == pixels.width && canvas_h == pixels.height)) {
    return pixels;
  }
  return OnCanvas(frame.Get(), pixels, canvas_w, canvas_h);
}

Com<IWICImagingFactory> CreateFactory() {
  Com<IWICImagingFactory> factory;
  if (Ole().create_instance) {
    Ole().create_instance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                          IID_PPV_ARGS(factory.GetAddressOf()));
  }
  return factory;
}

}  // namespace

WicDecoder::WicDecoder() : owner_(std::this_thread::get_id()) {}

WicDecoder::~WicDecoder() {
  if (factory_) factory_->Release();
}

IWICImagingFactory* WicDecoder::Factory() {
  if (std::this_thread::get_id() != owner_) {
    // Another thread's factory lives as long as the thread, and goes before its apartment.
    thread_local struct Worker {
      ComApartment apartment{COINIT_MULTITHREADED};
      Com<IWICImagingFactory> factory = CreateFactory();
    } worker;
    if (!worker.factory) throw rt::RuntimeError::InvalidPicture();
    return worker.factory.Get();
  }
  if (!factory_) {
    thread_local ComApartment apartment;
    factory_ = CreateFactory().Detach();
    if (!factory_) throw rt::RuntimeError::InvalidPicture();
  }
  return factory_;
}

void WicDecoder::Prepare() {
  Factory();
}

rt::RgbaImage WicDecoder::Decode(const rt::Picture& picture) {
  return DecodeWith(Factory(), picture);
}

}  // namespace rivo::win32
