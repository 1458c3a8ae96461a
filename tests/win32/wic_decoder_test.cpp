#include "platform/win32/wic_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "forms/built_in_pictures.h"
#include "platform/runtime/images/prefetching_decoder.h"
#include "platform/runtime/values/runtime_error.h"

namespace rivo::win32 {
namespace {

// The decoder gives B, G, R, A bytes, the order a Windows bitmap wants.
constexpr int kRed = 2, kGreen = 1, kBlue = 0;

struct Mean {
  double r, g, b;
};

// The mean colour of a 16 x 16 tile: JPEG decoders may differ in the last bit of a pixel, not in
// what a tile looks like.
Mean TileMean(const rt::RgbaImage& image, int x, int y) {
  Mean m{0, 0, 0};
  for (int row = y; row < y + 16; ++row) {
    for (int col = x; col < x + 16; ++col) {
      const std::uint8_t* p = image.At(col, row);
      m.r += p[kRed];
      m.g += p[kGreen];
      m.b += p[kBlue];
    }
  }
  return {m.r / 256, m.g / 256, m.b / 256};
}

void ExpectTile(const rt::RgbaImage& image, int x, int y, Mean want, const char* what) {
  Mean got = TileMean(image, x, y);
  constexpr double kTolerance = 3.0;
  EXPECT_NEAR(got.r, want.r, kTolerance) << what << " tile at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, kTolerance) << what << " tile at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, kTolerance) << what << " tile at " << x << "," << y;
}

// Tiles of the built-in pictures as the native build's decoder (libjpeg-turbo) sees them: the
// top-left corner, the middle and the bottom-right corner of each picture, the middle of each
// preview.
TEST(WicDecoder, DecodesTheBuiltInPicturesAsTheOtherDecoderDoes) {
  struct Case {
    Mean corner, middle, far_corner, preview_middle;
  };
  const Case cases[6] = {
      {{142.9, 113.0, 150.0}, {254.5, 165.7, 132.1}, {129.1, 109.8, 143.0}, {252.1, 163.8, 134.2}},
      {{135.3, 168.8, 214.6}, {119.4, 179.8, 91.0}, {143.0, 172.9, 123.7}, {111.4, 167.9, 88.1}},
      {{151.7, 180.5, 210.7}, {232.6, 193.2, 129.7}, {226.6, 201.6, 159.2}, {228.6, 187.1, 126.0}},
      {{112.3, 114.1, 134.5}, {36.0, 50.0, 85.0}, {110.4, 119.5, 142.1}, {35.8, 50.6, 85.9}},
      {{223.5, 141.6, 116.4}, {114.8, 73.2, 52.8}, {207.2, 160.5, 121.3}, {175.8, 102.7, 61.2}},
      {{131.3, 169.2, 212.3}, {147.0, 181.0, 218.0}, {145.3, 180.7, 201.8}, {158.2, 188.4, 220.0}},
  };
  WicDecoder decoder;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    rt::RgbaImage picture = decoder.Decode(*FullPicture(i));
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 1024);
    ASSERT_EQ(picture.pixels.size(), 1280u * 1024u * 4u);
    const Case& c = cases[i];
    ExpectTile(picture, 0, 0, c.corner, "picture");
    ExpectTile(picture, 632, 504, c.middle, "picture");
    ExpectTile(picture, 1264, 1008, c.far_corner, "picture");
    EXPECT_EQ(picture.At(640, 512)[3], 255);

    rt::RgbaImage preview = decoder.Decode(*PreviewPicture(i));
    ASSERT_EQ(preview.width, 200);
    ASSERT_EQ(preview.height, 150);
    ExpectTile(preview, 92, 67, c.preview_middle, "preview");
  }
}

TEST(WicDecoder, LogoKeepsItsColoursAndItsTransparentColourBecomesClear) {
  rt::RgbaImage logo = WicDecoder().Decode(*LogoPicture());
  ASSERT_EQ(logo.width, 233);
  ASSERT_EQ(logo.height, 62);

  // A GIF is lossless: these are the exact palette colours of the emblem and the lettering.
  struct Pixel {
    int x, y;
    std::uint8_t r, g, b, a;
  };
  const Pixel pixels[] = {
      {0, 0, 0, 0, 0, 0},          {232, 61, 0, 0, 0, 0},      {200, 20, 0, 0, 0, 0},
      {30, 30, 197, 80, 151, 255}, {100, 31, 18, 24, 44, 255}, {150, 30, 19, 25, 45, 255},
  };
  for (const Pixel& p : pixels) {
    const std::uint8_t* got = logo.At(p.x, p.y);
    EXPECT_EQ(got[kRed], p.r) << p.x << "," << p.y;
    EXPECT_EQ(got[kGreen], p.g) << p.x << "," << p.y;
    EXPECT_EQ(got[kBlue], p.b) << p.x << "," << p.y;
    EXPECT_EQ(got[3], p.a) << p.x << "," << p.y;
  }

  // Every pixel is either clear or fully opaque, and exactly the transparent-colour ones are clear.
  int clear = 0, other = 0;
  for (int y = 0; y < logo.height; ++y) {
    for (int x = 0; x < logo.width; ++x) {
      std::uint8_t a = logo.At(x, y)[3];
      if (a == 0) {
        ++clear;
      } else if (a != 255) {
        ++other;
      }
    }
  }
  EXPECT_EQ(clear, 8098);
  EXPECT_EQ(other, 0);
}

TEST(WicDecoder, IconHasItsSizeAndItsMask) {
  rt::RgbaImage icon = WicDecoder().Decode(*ProgramIcon());
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  EXPECT_EQ(icon.At(0, 0)[3], 0);      // the emblem is round: its corners are masked out
  EXPECT_EQ(icon.At(16, 16)[3], 255);  // and its middle is drawn
}

// Data that does not decode: its header passes for a picture (so its size is known), its body
// is not one.
TEST(WicDecoder, DataThatDoesNotDecodeRaisesTheInvalidPictureError) {
  std::vector<std::uint8_t> bad_jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x10,
                                        0x00, 0x10, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11};
  for (int i = 0; i < 64; ++i) bad_jpeg.push_back(static_cast<std::uint8_t>(i * 37));
  std::vector<std::uint8_t> bad_gif = {'G', 'I', 'F', '8', '9', 'a', 16, 0, 16, 0, 0x80, 0, 0};
  for (int i = 0; i < 64; ++i) bad_gif.push_back(static_cast<std::uint8_t>(i * 53));

  struct Case {
    const char* what;
    rt::PictureFormat format;
    std::span<const std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"JPEG header, garbage after it", rt::PictureFormat::kJpeg, bad_jpeg},
      {"GIF header, garbage after it", rt::PictureFormat::kGif, bad_gif},
  };
  WicDecoder decoder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Picture picture(c.format, c.bytes);
    try {
      decoder.Decode(picture);
      ADD_FAILURE() << "decoded";
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.Number(), rt::err::kInvalidPicture);
    }
  }
  // The decoder is still good for a real picture afterwards.
  EXPECT_EQ(decoder.Decode(*LogoPicture()).width, 233);
}

// The first frame's decodes run on a worker while the windows are set up; whatever order the
// pictures are then asked for in, each comes out exactly as a decoder without a worker makes it.
TEST(WicDecoder, PrefetchedPicturesComeOutAsAPlainDecodeDoes) {
  WicDecoder plain;
  rt::RgbaImage first = plain.Decode(*FullPicture(0));
  rt::RgbaImage second = plain.Decode(*FullPicture(1));
  rt::RgbaImage logo = plain.Decode(*LogoPicture());

  WicDecoder wic;
  rt::PrefetchingDecoder decoder(wic);
  decoder.Warm();
  decoder.Prefetch({FullPicture(0)});
  // Replaces the first request unless the worker has begun it: either way, what the worker did
  // not take decodes on this thread.
  decoder.Prefetch({FullPicture(1), LogoPicture()});
  rt::RgbaImage got_logo = decoder.Decode(*LogoPicture());
  rt::RgbaImage got_second = decoder.Decode(*FullPicture(1));
  rt::RgbaImage got_first = decoder.Decode(*FullPicture(0));
  EXPECT_EQ(got_first.width, first.width);
  EXPECT_EQ(got_first.height, first.height);
  EXPECT_TRUE(got_first.pixels == first.pixels);
  EXPECT_TRUE(got_second.pixels == second.pixels);
  EXPECT_EQ(got_logo.width, 233);
  EXPECT_TRUE(got_logo.pixels == logo.pixels);
  // Taken once: a picture decodes again, the same, after the worker's copy is gone.
  EXPECT_TRUE(decoder.Decode(*FullPicture(1)).pixels == second.pixels);
  EXPECT_TRUE(decoder.Decode(*LogoPicture()).pixels == logo.pixels);
  decoder.EndPrefetch();
  decoder.Prefetch({FullPicture(2)});  // ignored once ended
  EXPECT_EQ(decoder.Decode(*FullPicture(2)).width, plain.Decode(*FullPicture(2)).width);
}

TEST(WicDecoder, PrefetchedDataThatDoesNotDecodeStillRaisesTheInvalidPictureError) {
  std::vector<std::uint8_t> bad_jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x10,
                                        0x00, 0x10, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11};
  for (int i = 0; i < 64; ++i) bad_jpeg.push_back(static_cast<std::uint8_t>(i * 37));
  auto picture = std::make_shared<const rt::Picture>(rt::PictureFormat::kJpeg,
                                                     std::span<const std::uint8_t>(bad_jpeg));
  WicDecoder wic;
  rt::PrefetchingDecoder decoder(wic);
  decoder.Prefetch({picture, LogoPicture()});
  try {
    decoder.Decode(*picture);
    ADD_FAILURE() << "decoded";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number(), rt::err::kInvalidPicture);
  }
  // The worker goes on to the next picture after one that fails.
  EXPECT_EQ(decoder.Decode(*LogoPicture()).width, 233);
}

// Ending the worker while it may still be decoding neither hangs nor leaves the decoder broken.
TEST(WicDecoder, EndingThePrefetchWhileItRunsLeavesTheDecoderWorking) {
  WicDecoder wic;
  rt::PrefetchingDecoder decoder(wic);
  decoder.Prefetch({FullPicture(3), LogoPicture()});
  decoder.EndPrefetch();
  WicDecoder plain;
  EXPECT_TRUE(decoder.Decode(*FullPicture(3)).pixels == plain.Decode(*FullPicture(3)).pixels);
}

}  // namespace
}  // namespace rivo::win32
