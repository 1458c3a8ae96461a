// "/s": the window, what is on the screen, and the slideshow, seen from outside.
#include <vector>

#include "saver_test.h"

namespace rivo::e2e {
namespace {

// Shared edges count as inside, so a logo touching the screen's border still passes.
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// A fatal assertion here returns only from this helper, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop the test.
void RequireScreen(int width, int height) {
  SIZE size = ScreenSize();
  ASSERT_TRUE(size.cx == width && size.cy == height)
      << "this test needs a " << width << "x" << height << " screen, got " << size.cx << "x"
      << size.cy << " (set RIVO_SCREEN)";
}

// The pictures the screen shows one after another, each counted once, until `count` have been
// seen; `check` looks at the first frame of each.
std::vector<int> WatchSlideshow(std::size_t count, DWORD ms,
                                const std::function<void(int, const Image&)>& check) {
  std::vector<int> seen;
  WaitUntil(
      [&] {
        Image screen = CaptureScreen();
        int shown = PictureOnScreen(screen);
        // Negative results are not recorded, and a picture is added only when it differs from the
        // last one seen. A picture held over many polls counts once, but a picture that comes back
        // later counts again.
        if (shown >= 0 && (seen.empty() || seen.back() != shown)) {
          seen.push_back(shown);
          check(shown, screen);
        }
        return seen.size() >= count;
      },
      ms, 40);
  return seen;
}

class FullScreenOn1024x768 : public SaverTest {};
class FullScreenOn1600x1200 : public SaverTest {};
class Slideshow : public SaverTest {};

TEST_F(FullScreenOn1024x768, CoversTheScreenTopmostWithPictureZeroAndItsWholeLogo) {
  ASSERT_NO_FATAL_FAILURE(RequireScreen(1024, 768));
  auto saver = StartFullScreen();

  // The window is found by its title. ProcessOf then confirms it belongs to the saver this test
  // started.
  HWND window = FindWindowW(nullptr, L"ScreenSaver");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ProcessOf(window), saver->Id());
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 1024);
  EXPECT_EQ(rect.bottom, 768);
  LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME)) << "the saver window has a frame";
  EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

  // Picture 0's middle fills the screen: it is centred, 128 pixels of it hidden on each side.
  Image screen = CaptureScreen();
  // A 1280x1024 picture centred on 1024x768 starts at (1024-1280)/2 = -128 and (768-1024)/2 =
  // -128.
  POINT origin{-128, -128};
  // Up to 5% of the screen's pixels may differ from the picture.
  EXPECT_GE(MatchFraction(screen, Picture(0), origin), 0.95);
  auto logo = FindLogo(screen, Picture(0), origin);
  ASSERT_TRUE(logo.has_value()) << "no logo on the screen";
  EXPECT_TRUE(Inside(*logo, RECT{0, 0, 1024, 768}))
      << "logo at " << logo->left << "," << logo->top << " is not wholly on the screen";

  EXPECT_FALSE(CursorShowing()) << "the cursor is shown over the saver";
  EXPECT_TRUE(SaverRunningFlag()) << "the system is not told that a saver runs";

  PressKey(VK_SPACE);
  ExpectEndedCleanly(*saver);
}

TEST_F(FullScreenOn1600x1200, ShowsPictureZeroCentredInBlackMargins) {
  ASSERT_NO_FATAL_FAILURE(RequireScreen(1600, 1200));
  auto saver = StartFullScreen();

  HWND window = FindWindowW(nullptr, L"ScreenSaver");
  ASSERT_NE(window, nullptr);
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.right - rect.left, 1600);
  EXPECT_EQ(rect.bottom - rect.top, 1200);

  Image screen = CaptureScreen();
  // A 1280x1024 picture centred on 1600x1200 starts at (1600-1280)/2 = 160 and (1200-1024)/2 = 88.
  RECT picture{160, 88, 160 + 1280, 88 + 1024};
  EXPECT_GE(MatchFraction(screen, Picture(0), POINT{picture.left, picture.top}), 0.95);
  EXPECT_GE(BlackFractionOutside(screen, picture), 0.999) << "the margins are not black";
  auto logo = FindLogo(screen, Picture(0), POINT{picture.left, picture.top});
  ASSERT_TRUE(logo.has_value()) << "no logo on the picture";
  EXPECT_TRUE(Inside(*logo, picture)) << "logo at " << logo->left << "," << logo->top;

  PressKey(VK_SPACE);
  ExpectEndedCleanly(*saver);
}

TEST_F(Slideshow, ChangesToTheNextPictureEachIntervalWithItsLogoOnScreen) {
  // The interval is written before StartFullScreen, so the saver started there sees it.
  interval_.SetText(L"1");
  auto saver = StartFullScreen();
  SIZE size = ScreenSize();
  RECT whole{0, 0, size.cx, size.cy};

  std::vector<int> seen = WatchSlideshow(3, 15000, [&](int shown, const Image& screen) {
    auto logo = FindLogo(screen, Picture(shown), CentredPictureOrigin(screen));
    EXPECT_TRUE(logo.has_value() && Inside(*logo, whole))
        << "picture " << shown << " has no logo wholly on the screen";
  });
  // The first three distinct pictures must come in order within 15 seconds, and the saver must
  // still be running afterwards.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(saver->Running());

  PressKey(VK_SPACE);
  ExpectEndedCleanly(*saver);
}

TEST_F(Slideshow, WithTheLogoOffShowsTheSixPicturesThenPictureZeroAgain) {
  interval_.SetText(L"1");
  // With the logo setting at "0", each frame should match its picture almost pixel for pixel.
  logo_.SetText(L"0");
  auto saver = StartFullScreen();

  std::vector<int> seen = WatchSlideshow(7, 20000, [](int shown, const Image& screen) {
    // With the logo off, fewer than 20 differing pixels means nothing was drawn over the picture.
    EXPECT_LT(DifferingPixels(screen, Picture(shown), CentredPictureOrigin(screen)), 20)
        << "something is drawn over picture " << shown;
  });
  // Seven sightings show pictures 0 to 5 and then 0 again. The trailing 0 is recorded because only
  // back-to-back repeats are dropped.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 0}));

  PressKey(VK_SPACE);
  ExpectEndedCleanly(*saver);
}

}  // namespace
}  // namespace rivo::e2e
