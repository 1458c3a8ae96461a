/*
 * Tests the compositor, which draws a form's controls into an RGBA frame at a given number of
 * twips per pixel, and its helpers Intersect, Around and Resample. A headless desktop and process
 * give the Canvas form its runtime. TestPictures acts as the decoder: it writes a minimal GIF or
 * JPEG header, so that a picture knows its size, and it counts decodes. The tests cover clipping,
 * transparency and resampling, when pictures are decoded and released, whether a frame built on
 * earlier ones equals a fresh one, the Drawn rectangle, byte order, and composing into lent memory
 * with its damage.
 */
#include "platform/runtime/images/compositor.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/headless/headless_desktop.h"
#include "platform/headless/headless_process.h"
#include "platform/runtime/forms/controls.h"
#include "platform/runtime/images/resample.h"

namespace rivo::rt {
namespace {

// Pictures made up by a test: the header tells the size, the decoder hands out the pixels.
class TestPictures : public PictureDecoder {
 public:
  // Each header is kept in headers_, and its pixels are keyed by the address of its bytes.
  PictureRef Make(PictureFormat format, RgbaImage pixels) {
    auto& bytes = headers_.emplace_back();
    int w = pixels.width, h = pixels.height;
    // "GIF89a" is followed by the width and height as little-endian 16-bit values. A width of 300
    // (0x12C) gives the bytes 0x2C, 0x01.
    if (format == PictureFormat::kGif) {
      bytes = {'G',
               'I',
               'F',
               '8',
               '9',
               'a',
               static_cast<std::uint8_t>(w),
               static_cast<std::uint8_t>(w >> 8),
               static_cast<std::uint8_t>(h),
               static_cast<std::uint8_t>(h >> 8),
               0,
               0};
    } else {
      // A JPEG start-of-image marker is followed by a baseline start-of-frame segment: 8-bit
      // precision, then the height and width big-endian. A height of 30 gives 0x00, 0x1E. Zero
      // bytes follow.
      bytes = {0xFF,
               0xD8,
               0xFF,
               0xC0,
               0x00,
               0x11,
               0x08,
               static_cast<std::uint8_t>(h >> 8),
               static_cast<std::uint8_t>(h),
               static_cast<std::uint8_t>(w >> 8),
               static_cast<std::uint8_t>(w),
               0,
               0,
               0,
               0,
               0,
               0,
               0,
               0,
               0};
    }
    auto picture = std::make_shared<const Picture>(format, bytes);
    pixels_[bytes.data()] = std::move(pixels);
    return picture;
  }
  // Decode finds the pixels by the address that Picture::Bytes returns, and at() throws when no
  // key matches.
  RgbaImage Decode(const Picture& picture) override {
    ++decoded_;
    // The hook runs before the pixels are returned, so a test can read the compositor's state at
    // the moment of decoding.
    if (on_decode) on_decode();
    return pixels_.at(picture.Bytes().data());
  }
  // The compositor takes its frame byte order from this value (see
  // FramesComeInTheDecodersByteOrder).
  PixelOrder Order() const override { return order; }
  int decoded_ = 0;
  std::function<void()> on_decode;
  PixelOrder order = PixelOrder::kRgba;

 private:
  // These own the header bytes, so the addresses used as keys in pixels_ stay valid for as long as
  // the decoder lives.
  std::vector<std::vector<std::uint8_t>> headers_;
  std::map<const std::uint8_t*, RgbaImage> pixels_;
};

// width x height pixels, each given by f(x, y) as {r, g, b, a}.
template <typename F>
RgbaImage Pixels(int width, int height, F f) {
  RgbaImage image;
  image.Resize(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      auto [r, g, b, a] = f(x, y);
      // Each pixel takes four bytes in r, g, b, a order. Values are cast to bytes, so the tests
      // keep them within 0 to 255, as in x * 10 for x up to 19.
      std::uint8_t* p = image.Row(y) + x * 4;
      p[0] = static_cast<std::uint8_t>(r);
      p[1] = static_cast<std::uint8_t>(g);
      p[2] = static_cast<std::uint8_t>(b);
      p[3] = static_cast<std::uint8_t>(a);
    }
  }
  return image;
}

// Only r, g and b are compared. The operator<< below lets gtest print a Colour when an assertion
// fails.
struct Colour {
  int r, g, b;
  bool operator==(const Colour&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Colour& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
Colour At(const RgbaImage& frame, int x, int y) {
  // Only the first three bytes are read, so alpha is ignored; in a BGRA frame the fields hold b,
  // g, r.
  const std::uint8_t* p = frame.At(x, y);
  return {p[0], p[1], p[2]};
}

constexpr Colour kBlack{0, 0, 0};
constexpr Colour kRed{255, 0, 0};
constexpr Colour kBlue{0, 0, 255};

// A form of 40 x 30 pixels at 15 twips per pixel with one picture box holding one image, and one
// image of its own under the box.
class Canvas : public Form {
 public:
  explicit Canvas(Runtime& rt)
      : Form(rt, "frmCanvas"),
        box(Add<PictureBox>("box")),
        logo(Add<Image>("logo", -1, &box)),
        back(Add<Image>("back")) {
    // 40 * 15 twips is 40 pixels at the 15 twips per pixel that the tests compose with.
    SetWidth(40 * 15);
    SetHeight(30 * 15);
    SetBackColor(0);
  }
  PictureBox& box;
  Image& logo;
  Image& back;
};

// The members are built in the order declared: the process needs the desktop, the form needs the
// process's runtime, and the compositor takes the decoder.
struct CompositorTest : ::testing::Test {
  headless::HeadlessDesktop desktop;
  headless::HeadlessProcess process{desktop, ""};
  std::shared_ptr<Canvas> form = std::make_shared<Canvas>(process.Runtime());
  TestPictures pictures;
  Compositor compositor{pictures};

  // Composing at 15 twips per pixel both ways makes the frame the form's size divided by 15: 40 x
  // 30 here.
  const RgbaImage& Compose() { return compositor.Compose(*form, 15, 15); }
  // Takes pixels and sets twips, so Place(c, 5, 4, 12, 30) puts c at 75, 60 twips, 180 wide and
  // 450 tall.
  static void Place(Control& c, int x, int y, int w, int h) {
    c.SetLeft(x * 15);
    c.SetTop(y * 15);
    c.SetWidth(w * 15);
    c.SetHeight(h * 15);
  }
};

TEST_F(CompositorTest, APictureBoxShowsItsPictureAtNaturalSizeClippedToTheBox) {
  form->box.SetPicture(pictures.Make(PictureFormat::kJpeg, Pixels(20, 20, [](int x, int y) {
                                       return std::array{x * 10, y * 10, 7, 255};
                                     })));
  Place(form->box, 5, 4, 12, 30);  // narrower than its picture, and taller
  const RgbaImage& frame = Compose();
  ASSERT_EQ(frame.width, 40);
  ASSERT_EQ(frame.height, 30);
  EXPECT_EQ(At(frame, 5, 4), (Colour{0, 0, 7}));  // the picture's top-left pixel
  // Frame pixel (16, 23) is picture pixel (11, 19), which gives 110 and 190; the box ends at x =
  // 17, so 16 is its last column.
  EXPECT_EQ(At(frame, 16, 23), (Colour{110, 190, 7}));
  EXPECT_EQ(At(frame, 17, 10), kBlack);  // right of the box: the form
  // The 20-pixel picture ends at y = 24, while the box runs on to y = 34.
  EXPECT_EQ(At(frame, 10, 24), kBlack);  // below the picture, inside the box: the box's own black
  EXPECT_EQ(At(frame, 4, 4), kBlack);
}

TEST_F(CompositorTest, TransparentPixelsShowWhatLiesBelowAndTheContainerClipsItsImages) {
  form->box.SetPicture(pictures.Make(PictureFormat::kJpeg, Pixels(20, 20, [](int, int) {
                                       return std::array{255, 0, 0, 255};
                                     })));
  Place(form->box, 0, 0, 20, 20);
  // A blue ring, transparent inside, partly beyond the box's right edge.
  form->logo.SetPicture(pictures.Make(PictureFormat::kGif, Pixels(10, 10, [](int x, int y) {
                                        bool ring = x == 0 || y == 0 || x == 9 || y == 9;
                                        return std::array{0, 0, 255, ring ? 255 : 0};
                                      })));
  // The logo covers x 15 to 24, but the box ends at x = 20.
  form->logo.SetLeft(15 * 15);
  form->logo.SetTop(2 * 15);
  const RgbaImage& frame = Compose();
  EXPECT_EQ(At(frame, 15, 2), kBlue);   // the ring
  EXPECT_EQ(At(frame, 17, 5), kRed);    // inside the ring: the picture shows through
  EXPECT_EQ(At(frame, 19, 2), kBlue);   // the ring up to the box's edge...
  EXPECT_EQ(At(frame, 20, 2), kBlack);  // ...and not beyond it
  // Pixel (24, 11) is the ring's bottom-right corner, past the box's edge, so the form's black
  // shows.
  EXPECT_EQ(At(frame, 24, 11), kBlack);

  // A logo of size 0 draws nothing, though it keeps its picture.
  form->logo.SetWidth(0);
  form->logo.SetHeight(0);
  EXPECT_EQ(At(Compose(), 15, 2), kRed);
}

TEST_F(CompositorTest, AStretchedImageFillsItsRectangleWhateverTheAspectRatio) {
  form->box.SetVisible(false);
  form->back.SetStretch(true);
  form->back.SetPicture(pictures.Make(PictureFormat::kJpeg, Pixels(20, 15, [](int, int) {
                                        return std::array{255, 0, 0, 255};
                                      })));
  // The 20 x 15 picture is stretched to 33 x 7 pixels, covering x 3 to 35 and y 2 to 8.
  Place(form->back, 3, 2, 33, 7);
  const RgbaImage& frame = Compose();
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      bool inside = x >= 3 && x < 36 && y >= 2 && y < 9;
      ASSERT_EQ(At(frame, x, y), inside ? kRed : kBlack) << x << "," << y;
    }
  }
}

TEST_F(CompositorTest, ShrinkingAveragesInsteadOfPickingPixels) {
  // A checkerboard of single black and white pixels, shrunk to a quarter of its size, is grey
  // everywhere; picking the nearest pixel would leave it black and white.
  form->box.SetVisible(false);
  form->back.SetStretch(true);
  form->back.SetPicture(pictures.Make(PictureFormat::kJpeg, Pixels(64, 64, [](int x, int y) {
                                        int v = (x + y) % 2 == 0 ? 255 : 0;
                                        return std::array{v, v, v, 255};
                                      })));
  // 64 / 16 = 4, so each output pixel covers a 4 x 4 block of 8 white and 8 black pixels: 127.5,
  // checked as 128 give or take 2.
  Place(form->back, 0, 0, 16, 16);
  const RgbaImage& frame = Compose();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_NEAR(At(frame, x, y).r, 128, 2) << x << "," << y;
  }
}

TEST_F(CompositorTest, EnlargingBlendsBetweenNeighbours) {
  form->box.SetVisible(false);
  form->back.SetStretch(true);
  form->back.SetPicture(pictures.Make(PictureFormat::kJpeg, Pixels(2, 1, [](int x, int) {
                                        return std::array{x * 255, 0, 0, 255};
                                      })));
  // Two source pixels, black and red, are spread over 16 columns, so the red must rise steadily.
  Place(form->back, 0, 0, 16, 1);
  const RgbaImage& frame = Compose();
  std::set<int> shades;
  for (int x = 1; x < 16; ++x) {
    EXPECT_GE(At(frame, x, 0).r, At(frame, x - 1, 0).r);
    shades.insert(At(frame, x, 0).r);
  }
  EXPECT_GE(shades.size(), 6u);  // a ramp, not a jump from black to red
}

TEST_F(CompositorTest, DecodesAPictureOnlyWhenItShowsAndLetsItGoWhenItNoLongerDoes) {
  form->back.SetStretch(true);
  form->back.SetPicture(pictures.Make(PictureFormat::kJpeg, Pixels(8, 8, [](int, int) {
                                        return std::array{0, 0, 255, 255};
                                      })));
  Place(form->back, 0, 0, 40, 30);
  form->box.SetPicture(pictures.Make(PictureFormat::kJpeg, Pixels(40, 30, [](int, int) {
                                       return std::array{255, 0, 0, 255};
                                     })));
  Place(form->box, 0, 0, 40, 30);
  EXPECT_EQ(At(Compose(), 20, 15), kRed);
  EXPECT_EQ(pictures.decoded_, 1);  // the stretched image lies wholly under the box
  // Held counts the pictures the compositor keeps: only the box's red picture, since the blue one
  // was never decoded.
  EXPECT_EQ(compositor.Pictures().Held(), 1u);

  // A zero width uncovers the stretched blue image, which must now be decoded and scaled.
  form->box.SetWidth(0);
  EXPECT_EQ(At(Compose(), 20, 15), kBlue);
  EXPECT_EQ(pictures.decoded_, 2);
  EXPECT_EQ(compositor.Pictures().Held(), 2u);  // the blue picture and its stretched copy

  Compose();  // the stretched copy alone is drawn now
  // The stretched copy serves without a new decode, and the source picture is let go.
  EXPECT_EQ(pictures.decoded_, 2);
  EXPECT_EQ(compositor.Pictures().Held(), 1u);
}

TEST_F(CompositorTest, AFrameComposedAfterOthersEqualsOneComposedAfresh) {
  // The compositor leaves alone what cannot have changed since its last frame; whatever changed,
  // its frame must be the one a compositor that never drew this form would make.
  auto red = pictures.Make(PictureFormat::kJpeg, Pixels(20, 20, [](int x, int y) {
                             return std::array{255, x * 10, y * 10, 255};
                           }));
  auto ring = pictures.Make(PictureFormat::kGif, Pixels(10, 10, [](int x, int y) {
                              bool edge = x == 0 || y == 0 || x == 9 || y == 9;
                              return std::array{0, 0, 255, edge ? 255 : 0};
                            }));
  form->box.SetPicture(red);
  Place(form->box, 5, 5, 20, 20);
  form->back.SetPicture(ring);
  // Size 0 keeps the ring out of the first frames.
  Place(form->back, 0, 0, 0, 0);
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"first frame", [] {}},
      {"the same frame again", [] {}},
      {"an image beside the box", [&] { Place(form->back, 28, 2, 10, 10); }},
      {"the image hidden again", [&] { form->back.SetVisible(false); }},
      {"the box moved", [&] { Place(form->box, 12, 8, 20, 20); }},
      {"another back colour", [&] { form->SetBackColor(0xFF0000); }},
      {"the image under the box's edge",
       [&] {
         form->back.SetVisible(true);
         Place(form->back, 8, 6, 10, 10);
       }},
      {"the form narrower", [&] { form->SetWidth(30 * 15); }},
      {"the box hidden", [&] { form->box.SetVisible(false); }},
      {"the box shown again", [&] { form->box.SetVisible(true); }},
  };
  for (const auto& [what, change] : steps) {
    SCOPED_TRACE(what);
    change();
    const RgbaImage& frame = Compose();
    // A new compositor has no earlier frame to reuse, so its output is the reference for this
    // step.
    Compositor fresh{pictures};
    const RgbaImage& expected = fresh.Compose(*form, 15, 15);
    ASSERT_EQ(frame.width, expected.width);
    ASSERT_EQ(frame.height, expected.height);
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        ASSERT_EQ(At(frame, x, y), At(expected, x, y)) << x << "," << y;
      }
    }
  }
}

TEST_F(CompositorTest, OutsideWhatItReportsAsDrawnTheFrameHoldsTheBackColourOnly) {
  // A screen is filled there instead of being sent those pixels, so this holds frame after frame,
  // also where an earlier frame drew something.
  form->SetBackColor(0xFF0000);  // blue
  form->box.SetPicture(pictures.Make(PictureFormat::kJpeg, Pixels(20, 20, [](int x, int y) {
                                       return std::array{255, x * 10, y * 10, 255};
                                     })));
  Place(form->box, 5, 5, 20, 20);
  form->back.SetPicture(pictures.Make(PictureFormat::kGif, Pixels(10, 10, [](int x, int) {
                                        return std::array{0, 255, 0, x < 5 ? 255 : 0};
                                      })));
  Place(form->back, 0, 0, 0, 0);
  struct Step {
    const char* what;
    std::function<void()> change;
    PixelRect drawn;
  };
  // Rectangles are left, top, right, bottom in pixels, right and bottom exclusive. The box at 5, 5
  // of size 20 gives {5, 5, 25, 25}, and the image at 28, 2 of size 10 widens this to the span of
  // both, {5, 2, 38, 25}.
  const std::vector<Step> steps = {
      {"a picture box", [] {}, {5, 5, 25, 25}},
      {"an image beside it", [&] { Place(form->back, 28, 2, 10, 10); }, {5, 2, 38, 25}},
      {"the image hidden", [&] { form->back.SetVisible(false); }, {5, 5, 25, 25}},
      {"the box moved", [&] { Place(form->box, 12, 8, 20, 20); }, {12, 8, 32, 28}},
      {"the same frame again", [] {}, {12, 8, 32, 28}},
      {"the box cut by the form's edge",
       [&] { Place(form->box, 30, 20, 20, 20); },
       {30, 20, 40, 30}},
      {"nothing shown", [&] { form->box.SetVisible(false); }, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const RgbaImage& frame = Compose();
    EXPECT_EQ(compositor.Drawn(), step.drawn);
    PixelRect drawn = compositor.Drawn();
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        bool inside = x >= drawn.left && x < drawn.right && y >= drawn.top && y < drawn.bottom;
        if (!inside) {
          ASSERT_EQ(At(frame, x, y), kBlue) << x << "," << y;
        }
      }
    }
  }
}

TEST(PixelRect, AroundGivesWhatLiesOutsideAndIntersectWhatLiesInside) {
  struct Case {
    const char* what;
    PixelRect area, inner, inside;
    std::array<PixelRect, 4> around;
  };
  // Around lists the strips of area above, below, left of and right of inner. In the first case
  // these are {0, 0, 10, 3}, {0, 5, 10, 8}, {0, 3, 2, 5} and {6, 3, 10, 5}. When the two do not
  // meet, the whole area comes first.
  const Case cases[] = {
      {"inner in the middle",
       {0, 0, 10, 8},
       {2, 3, 6, 5},
       {2, 3, 6, 5},
       {{{0, 0, 10, 3}, {0, 5, 10, 8}, {0, 3, 2, 5}, {6, 3, 10, 5}}}},
      {"inner over one corner",
       {0, 0, 10, 8},
       {5, -2, 20, 4},
       {5, 0, 10, 4},
       {{{0, 0, 10, 0}, {0, 4, 10, 8}, {0, 0, 5, 4}, {10, 0, 10, 4}}}},
      {"inner covering all", {2, 2, 4, 4}, {0, 0, 10, 10}, {2, 2, 4, 4}, {}},
      {"apart", {0, 0, 4, 4}, {5, 5, 9, 9}, {}, {{{0, 0, 4, 4}, {}, {}, {}}}},
      {"inner empty", {0, 0, 4, 4}, {}, {}, {{{0, 0, 4, 4}, {}, {}, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Intersect(c.area, c.inner), c.inside);
    std::array<PixelRect, 4> around = Around(c.area, c.inner);
    for (std::size_t i = 0; i < 4; ++i) {
      // Empty strips are compared only for being empty, since their coordinates are not part of
      // what is checked.
      EXPECT_EQ(around[i].Empty(), c.around[i].Empty()) << i;
      if (!c.around[i].Empty()) {
        EXPECT_EQ(around[i], c.around[i]) << i;
      }
    }
  }
}

TEST_F(CompositorTest, ASmallStretchedCopyOutlastsItsTurnUnderAnotherPicture) {
  // Two stretched images take turns on top, as the preview's pictures do: each is decoded and
  // scaled once. A copy as large as a full-screen picture is let go while covered.
  Image& front = form->Add<Image>("front");
  // A 40-pixel and a 300-pixel square form. Each size gets its own decoder and compositor, so the
  // decode counts start at zero.
  for (int size : {40, 300}) {
    SCOPED_TRACE(size);
    TestPictures source;
    Compositor compositor2{source};
    form->SetWidth(size * 15);
    form->SetHeight(size * 15);
    form->box.SetVisible(false);
    for (Image* image : {&form->back, &front}) {
      image->SetStretch(true);
      image->SetPicture(source.Make(
          PictureFormat::kJpeg, Pixels(8, 8, [image, &front](int, int) {
            return image == &front ? std::array{255, 0, 0, 255} : std::array{0, 0, 255, 255};
          })));
      Place(*image, 0, 0, size, size);
    }
    for (int turn = 0; turn < 6; ++turn) {
      Image& top = turn % 2 == 0 ? front : form->back;
      top.ZOrder(0);
      EXPECT_EQ(At(compositor2.Compose(*form, 15, 15), size / 2, size / 2),
                &top == &front ? kRed : kBlue);
    }
    // At 40 pixels each picture is decoded once, 2 in all. At 300 pixels the covered copy is let
    // go, so each of the 6 turns decodes again.
    EXPECT_EQ(source.decoded_, size == 40 ? 2 : 6);
  }
}

TEST_F(CompositorTest, APictureThatLeavesIsLetGoBeforeTheOneThatComesIsDecoded) {
  // Full-size pictures are large: a slide change must never hold two of them at once.
  auto make = [&](int red) {
    return pictures.Make(PictureFormat::kJpeg, Pixels(40, 30, [red](int, int) {
                           return std::array{red, 0, 0, 255};
                         }));
  };
  form->box.SetPicture(make(100));
  Place(form->box, 0, 0, 40, 30);
  Compose();
  std::vector<std::size_t> held_at_decode;
  // This records how many pictures are held at the moment the new one is decoded. An expected 0
  // means the leaving picture was released first.
  pictures.on_decode = [&] { held_at_decode.push_back(compositor.Pictures().Held()); };
  form->box.SetPicture(make(200));
  EXPECT_EQ(At(Compose(), 0, 0), (Colour{200, 0, 0}));
  EXPECT_EQ(held_at_decode, std::vector<std::size_t>{0});
}

TEST_F(CompositorTest, FramesComeInTheDecodersByteOrder) {
  // A decoder that hands out B, G, R, A pixels gets frames in that order: the background colour
  // is written in it, and pictures are copied as they are.
  TestPictures bgra;
  bgra.order = PixelOrder::kBgra;
  form->box.SetPicture(bgra.Make(PictureFormat::kJpeg, Pixels(10, 10, [](int, int) {
                                   return std::array{1, 2, 3, 255};
                                 })));
  Place(form->box, 0, 0, 10, 10);
  // The colour reads as 0x00BBGGRR, so at (20, 20), outside the box, the BGRA frame holds 0x33,
  // 0x22, 0x11.
  form->SetBackColor(0x00332211);  // red 0x11, green 0x22, blue 0x33
  Compositor compositor_bgra{bgra};
  const RgbaImage& frame = compositor_bgra.Compose(*form, 15, 15);
  auto bytes = [&](int x, int y) {
    const std::uint8_t* p = frame.At(x, y);
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(bytes(20, 20), (std::array<int, 4>{0x33, 0x22, 0x11, 255}));
  // The picture's bytes arrive unchanged, with no swap.
  EXPECT_EQ(bytes(5, 5), (std::array<int, 4>{1, 2, 3, 255}));
}

TEST_F(CompositorTest, ALentTargetGetsItsPartOfTheFrameAndTheDamageCoversEveryChange) {
  // A window that lends its memory may hold part of the frame only, in its own byte order and
  // stride, and shows only what the compositor says it painted: the target must equal that part of
  // a frame composed afresh, and every pixel that changed must lie inside the damage.
  auto red = pictures.Make(PictureFormat::kJpeg, Pixels(20, 20, [](int x, int y) {
                             return std::array{255, x * 10, y * 10, 255};
                           }));
  auto green = pictures.Make(PictureFormat::kJpeg, Pixels(20, 20, [](int x, int y) {
                               return std::array{x * 5, 255, y * 5, 255};
                             }));
  auto ring = pictures.Make(PictureFormat::kGif, Pixels(10, 10, [](int x, int y) {
                              bool edge = x == 0 || y == 0 || x == 9 || y == 9;
                              return std::array{0, 0, 255, edge ? 255 : 0};
                            }));
  struct Step {
    const char* what;
    std::function<void()> change;
    std::optional<PixelRect> damage;  // when the test knows it exactly, in the frame's pixels
    bool other_memory = false;        // lent memory that holds something else
  };
  struct Lender {
    const char* what;
    PixelRect area;
    PixelOrder order;
  };
  for (const Lender& lender : {Lender{"the whole frame", {0, 0, 40, 30}, PixelOrder::kRgba},
                               Lender{"a part, swapped", {8, 6, 30, 24}, PixelOrder::kBgra}}) {
    SCOPED_TRACE(lender.what);
    form->SetBackColor(0);
    form->SetWidth(40 * 15);
    form->box.SetVisible(true);
    form->box.SetPicture(red);
    Place(form->box, 5, 5, 20, 20);
    form->back.SetPicture(ring);
    form->back.SetVisible(true);
    Place(form->back, 0, 0, 0, 0);
    // The part of the frame that the lent memory holds, clipped to the 40 x 30 frame.
    PixelRect part = Intersect(lender.area, {0, 0, 40, 30});
    const std::vector<Step> steps = {
        {"first frame", [] {}, part},
        {"the next slide in the same place", [&] { form->box.SetPicture(green); },
         Intersect(PixelRect{5, 5, 25, 25}, part)},
        {"the same frame into a buffer that held another", [] {}, part, true},
        {"an image beside the box", [&] { Place(form->back, 28, 2, 10, 10); }, std::nullopt},
        {"the image hidden again", [&] { form->back.SetVisible(false); }, std::nullopt},
        {"the box moved", [&] { Place(form->box, 12, 8, 20, 20); }, std::nullopt},
        {"another back colour", [&] { form->SetBackColor(0xFF0000); }, part},
        {"the form narrower", [&] { form->SetWidth(30 * 15); }, std::nullopt},
        {"the box hidden", [&] { form->box.SetVisible(false); }, std::nullopt},
    };
    // Four spare bytes at the end of each row, which nothing may write.
    constexpr std::uint8_t kGuard = 0xA5;
    const int width = part.Width(), height = part.Height();
    // Each row has width * 4 pixel bytes plus 4 guard bytes.
    const std::size_t stride = static_cast<std::size_t>(width) * 4 + 4;
    std::vector<std::uint8_t> memory(stride * static_cast<std::size_t>(height), kGuard);
    Compositor lent{pictures};
    bool composed = false;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.change();
      if (step.other_memory) {
        for (std::size_t i = 0; i < memory.size(); ++i) {
          // Only pixel bytes are overwritten, so the guards still show any stray write.
          if (i % stride < static_cast<std::size_t>(width) * 4) memory[i] = 0x77;
        }
      }
      std::vector<std::uint8_t> before = memory;
      // Plan runs before ComposeInto. Its rectangle must match what a fresh compositor reports as
      // drawn, and Width must match the fresh frame's width.
      PixelRect drawn = lent.Plan(*form, 15, 15);
      Compositor fresh{pictures};
      const RgbaImage& expected = fresh.Compose(*form, 15, 15);
      EXPECT_EQ(drawn, fresh.Drawn());
      EXPECT_EQ(lent.Width(), expected.width);
      PixelRect in_frame = Intersect(part, {0, 0, expected.width, expected.height});
      PixelRect damage = lent.ComposeInto({memory.data(), width, height, stride, lender.order,
                                           part.left, part.top, composed && !step.other_memory});
      composed = true;
      if (step.damage) {
        // The expected damage is clipped to the part of the memory that still lies in the frame.
        EXPECT_EQ(damage, Intersect(*step.damage, in_frame));
      }
      for (int y = part.top; y < part.bottom; ++y) {
        const std::uint8_t* row = memory.data() + static_cast<std::size_t>(y - part.top) * stride;
        ASSERT_EQ(row[width * 4], kGuard) << "row " << y;
        // Columns past in_frame.right are no longer in the frame once the form narrows to 30
        // pixels, so they are not checked.
        for (int x = part.left; x < in_frame.right; ++x) {
          const std::uint8_t* p = row + (x - part.left) * 4;
          // BGRA memory is read back with red and blue swapped, for comparison with the RGBA
          // reference.
          Colour got = lender.order == PixelOrder::kRgba ? Colour{p[0], p[1], p[2]}
                                                         : Colour{p[2], p[1], p[0]};
          ASSERT_EQ(got, At(expected, x, y)) << x << "," << y;
          bool changed = std::memcmp(p, before.data() + (p - memory.data()), 4) != 0;
          bool damaged =
              x >= damage.left && x < damage.right && y >= damage.top && y < damage.bottom;
          // Any pixel whose bytes changed must lie inside the reported damage, while unchanged
          // pixels may lie anywhere.
          ASSERT_TRUE(!changed || damaged) << x << "," << y;
        }
      }
    }
  }
}

TEST(Resample, FlatStaysExactlyFlatAndTheSameSizeChangesNothing) {
  struct Case {
    int from_w, from_h, to_w, to_h;
  };
  // The cases cover enlarging, shrinking, shrinking one axis while enlarging the other, large
  // sizes, and an unchanged size.
  for (Case c : {Case{1, 1, 5, 3}, Case{2, 3, 1, 1}, Case{3, 2, 2, 7}, Case{200, 150, 152, 112},
                 Case{152, 112, 1280, 1024}, Case{7, 5, 7, 5}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.from_w << "x" << c.from_h << " to " << c.to_w << "x" << c.to_h);
    RgbaImage flat = Pixels(c.from_w, c.from_h, [](int, int) {
      return std::array{9, 99, 199, 255};
    });
    RgbaImage out = Resample(flat, c.to_w, c.to_h);
    ASSERT_EQ(out.width, c.to_w);
    ASSERT_EQ(out.height, c.to_h);
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) {
        ASSERT_EQ(At(out, x, y), (Colour{9, 99, 199})) << x << "," << y;
        ASSERT_EQ(out.At(x, y)[3], 255);
      }
    }
  }
  RgbaImage ramp = Pixels(9, 4, [](int x, int y) {
    return std::array{x * 20, y * 50, x * y, 255};
  });
  // At the same size, Resample returns exactly the source bytes, ramp included.
  EXPECT_EQ(Resample(ramp, 9, 4).pixels, ramp.pixels);
}

}  // namespace
}  // namespace rivo::rt
