/*
 * Maps a picture number to one of six embedded files and returns it as a Blob that points straight
 * at the built-in bytes. Picture and Preview share one bounds check through Pick.
 */
#include "assets.h"

#include "rivo_assets_data.h"

namespace rivo::assets {
namespace {

const data::EmbeddedFile* const kPictures[kPictureCount] = {
    &data::picture0_jpg, &data::picture1_jpg, &data::picture2_jpg,
    &data::picture3_jpg, &data::picture4_jpg, &data::picture5_jpg,
};

const data::EmbeddedFile* const kPreviews[kPictureCount] = {
    &data::preview0_jpg, &data::preview1_jpg, &data::preview2_jpg,
    &data::preview3_jpg, &data::preview4_jpg, &data::preview5_jpg,
};

Blob ToBlob(const data::EmbeddedFile& file) {
  return {file.bytes, file.size};
}

Blob Pick(const data::EmbeddedFile* const (&files)[kPictureCount], int i) {
  // An out-of-range i, such as -1 or 6, gives the empty Blob instead of reading past the table.
  if (i < 0 || i >= kPictureCount) return {nullptr, 0};
  return ToBlob(*files[i]);
}

}  // namespace

Blob Picture(int i) {
  return Pick(kPictures, i);
}

Blob Preview(int i) {
  return Pick(kPreviews, i);
}

Blob Logo() {
  return ToBlob(data::logo_gif);
}

Blob Icon() {
  return ToBlob(data::rivo_ico);
}

}  // namespace rivo::assets
