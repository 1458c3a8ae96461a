/*
 * Decodes JPEG and GIF pictures into RGBA or BGRA images, in the pixel order chosen at
 * construction. JPEG decoding uses one turbojpeg handle kept for the decoder's whole life; GIF
 * decoding has giflib read from memory through a callback and keeps only the first frame. Icons,
 * and any format not handled, throw InvalidPicture. DecodeReusing takes an existing image so that
 * Resize can reuse its memory.
 */
#include "platform/imaging/jpeg_gif_decoder.h"

#include <gif_lib.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/runtime/values/runtime_error.h"

namespace rivo::imaging {
namespace {

// giflib reads through a callback; this is the memory it reads from.
struct GifSource {
  std::span<const std::uint8_t> bytes;
  // The read position, never past bytes.size().
  std::size_t at = 0;
};

// A negative request counts as 0, and a request past the end returns only what remains; for
// example, with 10 bytes, at 8 and 5 wanted, it copies 2.
int ReadGif(GifFileType* gif, GifByteType* out, int wanted) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  std::size_t n =
      std::min(static_cast<std::size_t>(std::max(wanted, 0)), source->bytes.size() - source->at);
  std::memcpy(out, source->bytes.data() + source->at, n);
  source->at += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    // The close error code is discarded.
    DGifCloseFile(gif, &error);
  }
};

}  // namespace

// tjInitDecompress can return null; DecodeJpeg then throws instead of decoding.
JpegGifDecoder::JpegGifDecoder(rt::PixelOrder order) : order_(order), jpeg_(tjInitDecompress()) {}

JpegGifDecoder::~JpegGifDecoder() {
  if (jpeg_) tjDestroy(static_cast<tjhandle>(jpeg_));
}

rt::RgbaImage JpegGifDecoder::Decode(const rt::Picture& picture) {
  return DecodeReusing(picture, {});
}

rt::RgbaImage JpegGifDecoder::DecodeReusing(const rt::Picture& picture, rt::RgbaImage memory) {
  switch (picture.Format()) {
    case rt::PictureFormat::kJpeg:
      return DecodeJpeg(picture, std::move(memory));
    case rt::PictureFormat::kGif:
      return DecodeGif(picture, std::move(memory));
    case rt::PictureFormat::kIcon:
      break;
  }
  // Reached by kIcon and by any format value the switch does not list.
  throw rt::RuntimeError::InvalidPicture();
}

rt::RgbaImage JpegGifDecoder::DecodeJpeg(const rt::Picture& picture, rt::RgbaImage image) {
  auto handle = static_cast<tjhandle>(jpeg_);
  auto bytes = picture.Bytes();
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  // The header is read first to get the size; a null handle, a bad header or a zero dimension is
  // rejected.
  if (!handle ||
      tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &width,
                          &height, &subsampling, &colourspace) != 0 ||
      width <= 0 || height <= 0) {
    throw rt::RuntimeError::InvalidPicture();
  }
  image.Resize(width, height);
  // A pitch of 0 tells turbojpeg the rows are width times 4 bytes, packed.
  if (tjDecompress2(handle, bytes.data(), static_cast<unsigned long>(bytes.size()),
                    image.pixels.data(), width, 0, height,
                    order_ == rt::PixelOrder::kBgra ? TJPF_BGRA : TJPF_RGBA, 0) != 0) {
    throw rt::RuntimeError::InvalidPicture();
  }
  return image;
}

rt::RgbaImage JpegGifDecoder::DecodeGif(const rt::Picture& picture, rt::RgbaImage image) {
  GifSource source{picture.Bytes()};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, ReadGif, &error));
  // DGifSlurp also puts the rows of an interlaced image in their order.
  if (!gif || DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1 || gif->SWidth <= 0 ||
      gif->SHeight <= 0) {
    throw rt::RuntimeError::InvalidPicture();
  }
  // Only the first image is drawn; any later frames are ignored.
  const SavedImage& frame = gif->SavedImages[0];
  // The image's local colour table takes precedence over the global one.
  const ColorMapObject* colours =
      frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
  if (!colours) throw rt::RuntimeError::InvalidPicture();
  GraphicsControlBlock control{};
  // Stays at "no transparency" when the image has no graphics control block.
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  DGifSavedExtensionToGCB(gif.get(), 0, &control);

  // The canvas outside the first image, if any, is transparent.
  image.Resize(gif->SWidth, gif->SHeight);
  // Zero bytes make every pixel transparent black, including alpha.
  std::fill(image.pixels.begin(), image.pixels.end(), std::uint8_t{0});
  const GifImageDesc& desc = frame.ImageDesc;
  for (int y = 0; y < desc.Height; ++y) {
    int cy = desc.Top + y;
    // Parts of the image that lie outside the canvas are clipped.
    if (cy < 0 || cy >= image.height) continue;
    for (int x = 0; x < desc.Width; ++x) {
      int cx = desc.Left + x;
      if (cx < 0 || cx >= image.width) continue;
      int index =
          frame.RasterBits[static_cast<std::size_t>(y) * static_cast<std::size_t>(desc.Width) +
                           static_cast<std::size_t>(x)];
      // Transparent indices and indices past the colour table leave the pixel transparent.
      if (index == control.TransparentColor || index >= colours->ColorCount) continue;
      const GifColorType& c = colours->Colors[index];
      std::uint8_t* p = image.Row(cy) + static_cast<std::size_t>(cx) * 4;
      bool bgra = order_ == rt::PixelOrder::kBgra;
      // Red and blue swap places for BGRA; alpha is always opaque.
      p[0] = bgra ? c.Blue : c.Red;
      p[1] = c.Green;
      p[2] = bgra ? c.Red : c.Blue;
      p[3] = 255;
    }
  }
  return image;
}

}  // namespace rivo::imaging
