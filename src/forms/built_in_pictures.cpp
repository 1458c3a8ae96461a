/*
 * Wraps the embedded assets as shared rt::Picture objects. Each one is made on its first request
 * and kept in a function-local static, so every later call for it returns the same PictureRef.
 */
#include "forms/built_in_pictures.h"

#include <array>
#include <memory>
#include <span>

#include "assets.h"

namespace rivo {
namespace {

using Pictures = std::array<rt::PictureRef, assets::kPictureCount>;

rt::PictureRef Make(rt::PictureFormat format, assets::Blob blob) {
  return std::make_shared<const rt::Picture>(format, std::span(blob.data, blob.size));
}

Pictures MakeAll(assets::Blob (*blob)(int)) {
  Pictures out;
  for (int i = 0; i < assets::kPictureCount; ++i) {
    // Every entry is tagged as JPEG, and its span covers the embedded bytes, which live for the
    // whole run.
    out[static_cast<std::size_t>(i)] = Make(rt::PictureFormat::kJpeg, blob(i));
  }
  return out;
}

}  // namespace

rt::PictureRef FullPicture(int i) {
  static const Pictures pictures = MakeAll(assets::Picture);
  // at() throws std::out_of_range for an i outside 0 to 5 rather than returning an empty picture.
  return pictures.at(static_cast<std::size_t>(i));
}

rt::PictureRef PreviewPicture(int i) {
  static const Pictures previews = MakeAll(assets::Preview);
  return previews.at(static_cast<std::size_t>(i));
}

rt::PictureRef LogoPicture() {
  static const rt::PictureRef logo = Make(rt::PictureFormat::kGif, assets::Logo());
  return logo;
}

rt::PictureRef ProgramIcon() {
  static const rt::PictureRef icon = Make(rt::PictureFormat::kIcon, assets::Icon());
  return icon;
}

}  // namespace rivo
