#include "platform/runtime/images/picture_cache.h"

#include <gtest/gtest.h>

#include <functional>

#include "forms/built_in_pictures.h"
#include "platform/imaging/jpeg_gif_decoder.h"

namespace rivo::rt {
namespace {

// One composition draws `leaving`, the next one draws `coming` in its place: a slide change.
// Whatever memory the coming picture is decoded into, its pixels are those of a decode afresh.
TEST(PictureCacheTest, APictureThatReplacesAnotherIsDecodedAsIfAfresh) {
  struct Case {
    const char* name;
    std::function<PictureRef()> leaving, coming;
    bool same_memory;  // the coming picture fits in the memory of the one that left
  };
  const Case cases[] = {
      {"the next slide, of the same size", [] { return FullPicture(0); },
       [] { return FullPicture(1); }, true},
      {"a smaller JPEG", [] { return FullPicture(2); }, [] { return PreviewPicture(3); }, true},
      {"a GIF, its transparent canvas too", [] { return FullPicture(4); }, LogoPicture, true},
      {"a larger JPEG", [] { return PreviewPicture(0); }, [] { return FullPicture(5); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    imaging::JpegGifDecoder decoder;
    PictureCache cache(decoder);
    PictureRef leaving = c.leaving(), coming = c.coming();

    cache.BeginComposition();
    const std::uint8_t* memory = cache.Natural(*leaving).Image().pixels.data();
    cache.EndComposition();

    cache.BeginComposition();
    cache.MakeRoom();
    const RgbaImage& image = cache.Natural(*coming).Image();
    EXPECT_EQ(image.pixels.data() == memory, c.same_memory);
    RgbaImage afresh = decoder.Decode(*coming);
    EXPECT_EQ(image.width, afresh.width);
    EXPECT_EQ(image.height, afresh.height);
    EXPECT_TRUE(image.pixels == afresh.pixels);
    cache.EndComposition();
    EXPECT_EQ(cache.Held(), 1u);
  }
}

}  // namespace
}  // namespace rivo::rt
