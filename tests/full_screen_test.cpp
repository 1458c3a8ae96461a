/*
 * Runs the program in full-screen mode ("/s") on headless desktops and checks the result: the
 * form's size and place in twips (15 to a pixel), its desktop window, the rendered frame, the last
 * system calls, the cursor count, the logos, the random seed, an overflowing interval and a second
 * copy. Each case builds its own HeadlessDesktop and Program and calls Run before looking at
 * either.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frames.h"
#include "program.h"
#include "slideshow/frm_saver.h"

namespace rivo::testing {
namespace {

using headless::HeadlessDesktop;

// pic_left and pic_top are frame_x0 and frame_y0 times 15, because each picture is 19200 x 15360
// twips, that is 1280 x 1024 pixels, centred on the screen.
struct ScreenCase {
  int width, height;
  float pic_left, pic_top;  // twips
  int frame_x0, frame_y0;   // where picture 0's top-left corner lies in the frame, pixels
};

// Worked example for 1600 x 1200: (1600 - 1280) / 2 = 160 px = 2400 twips and (1200 - 1024) / 2 =
// 88 px = 1320 twips. For 1024 x 768 both offsets come to -128 px = -1920 twips.
const ScreenCase kScreens[] = {
    {1024, 768, -1920, -1920, -128, -128},  // larger than the screen: its middle shows
    {1280, 1024, 0, 0, 0, 0},               // exactly the screen
    {1600, 1200, 2400, 1320, 160, 88},      // inside black margins
};

TEST(FullScreen, CoversTheScreenWithEveryPictureCentred) {
  for (const auto& c : kScreens) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    HeadlessDesktop desktop(c.width, c.height);
    Program program(desktop, "/s");
    program.Run();
    ASSERT_TRUE(program.process.Errors().empty());
    FrmSaver& form = *program.api.frmSaver;
    EXPECT_EQ(form.Left(), 0);
    EXPECT_EQ(form.Top(), 0);
    // The form covers the whole screen, so its size is the screen's pixels times 15, for example
    // 1024 x 768 becomes 15360 x 11520.
    EXPECT_EQ(form.Width(), c.width * 15.0f);
    EXPECT_EQ(form.Height(), c.height * 15.0f);
    EXPECT_EQ(form.BackColor(), 0);
    EXPECT_EQ(form.WindowState(), 0);
    EXPECT_EQ(form.Caption(), "ScreenSaver");
    EXPECT_TRUE(form.Shown());
    for (std::int16_t i = 0; i <= 5; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(form.picMain(i).Width(), 19200);
      EXPECT_EQ(form.picMain(i).Height(), 15360);
      EXPECT_EQ(form.picMain(i).Left(), c.pic_left);
      EXPECT_EQ(form.picMain(i).Top(), c.pic_top);
      const rt::Image& preview = form.imgPreview(i);
      // The preview images take no space in full screen; the check expects their four measures to
      // add up to zero.
      EXPECT_EQ(preview.Left() + preview.Top() + preview.Width() + preview.Height(), 0);
    }
    // Picture 0 lies on top of the stack, as stored.
    EXPECT_EQ(form.Children().FrontToBack().front(), &form.picMain(0));

    const headless::Window* window = desktop.FindWindow(form.hWnd());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->topmost);
    EXPECT_EQ(window->rect.right - window->rect.left, c.width);
    EXPECT_EQ(window->rect.bottom - window->rect.top, c.height);
    EXPECT_EQ(desktop.TopLevelWindowTitled("ScreenSaver"), form.hWnd());

    const rt::RgbaImage& frame = program.process.Frame(form);
    ASSERT_EQ(frame.width, c.width);
    ASSERT_EQ(frame.height, c.height);
    EXPECT_EQ(PictureShown(frame, c.frame_x0, c.frame_y0), 0);
    // Margins exist only when the picture is smaller than the screen. Centring makes the bottom
    // and right margins as wide as the top and left ones: for 1600 wide the right strip starts at
    // 160 + 1280 = 1440 and is 160 wide.
    if (c.frame_x0 > 0) {
      EXPECT_TRUE(AllBlack(frame, 0, 0, c.width, c.frame_y0));                   // above
      EXPECT_TRUE(AllBlack(frame, 0, c.frame_y0 + 1024, c.width, c.frame_y0));   // below
      EXPECT_TRUE(AllBlack(frame, 0, 0, c.frame_x0, c.height));                  // left
      EXPECT_TRUE(AllBlack(frame, c.frame_x0 + 1280, 0, c.frame_x0, c.height));  // right
      // This shows the picture is really drawn, not just a black rectangle.
      EXPECT_FALSE(AllBlack(frame, c.frame_x0, c.frame_y0, 1280, 1));  // the picture's top row
    }
  }
}

TEST(FullScreen, FlagsTheSaverAndHidesTheCursorAfterShowingTheFormTopmost) {
  HeadlessDesktop desktop;
  Program program(desktop, "/s");
  program.Run();
  Hwnd form = program.api.frmSaver->hWnd();
  const auto& calls = program.process.Calls();
  // Only the last three calls are compared. Their order matters: the form is made topmost first,
  // then the saver is flagged, and the cursor is hidden last.
  std::vector<std::string> tail(calls.end() - 3, calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "SetWindowPos(" + std::to_string(form) + ", -1, 0, 0, 0, 0, 3)",
                      "SystemParametersInfoA(97, -1, 0)", "ShowCursor(0) -> -1"}));
  EXPECT_TRUE(desktop.screen_saver_running);
  EXPECT_EQ(desktop.cursor_display_count, -1);
  EXPECT_FALSE(program.process.Ended());
  EXPECT_EQ(program.api.frmSaver->Timer1.Interval(), 5000);
  EXPECT_TRUE(program.api.frmSaver->Timer1.Enabled());
}

TEST(FullScreen, HidesTheCursorWhateverItsDisplayCount) {
  struct Case {
    int count_before;
    int calls;
    int count_after;
  };
  // ShowCursor(0) is called until the count goes below zero. From 0 one call gives -1. From -1 one
  // call still happens and gives -2. From 2 it takes three calls, 1, 0, -1.
  for (const Case& c : {Case{0, 1, -1}, Case{-1, 1, -2}, Case{2, 3, -1}}) {
    SCOPED_TRACE(c.count_before);
    HeadlessDesktop desktop;
    desktop.cursor_display_count = c.count_before;
    Program program(desktop, "/s");
    program.Run();
    auto names = program.process.CallNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "ShowCursor"), c.calls);
    EXPECT_EQ(desktop.cursor_display_count, c.count_after);
  }
}

// Picture 0 fills the 1280 x 1024 frame exactly; its logo shows its opaque pixels, and picture 0
// through its transparent ones.
void ExpectLogoOverPicture(const rt::RgbaImage& frame, const rt::RgbaImage& picture,
                           const FrmSaver& form) {
  const rt::RgbaImage& logo = DecodedLogo();
  // Twips become pixels by dividing by 15 and rounding.
  int left = static_cast<int>(std::lround(form.imgLogo(0).Left() / 15));
  int top = static_cast<int>(std::lround(form.imgLogo(0).Top() / 15));
  int transparent = 0, opaque = 0, wrong = 0;
  for (int y = 0; y < logo.height; ++y) {
    for (int x = 0; x < logo.width; ++x) {
      int fx = left + x, fy = top + y;
      // Logo pixels that fall outside the frame are skipped instead of counted.
      if (fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height) continue;
      std::size_t at = (static_cast<std::size_t>(fy) * frame.width + fx) * 4;
      const std::uint8_t* source =
          logo.pixels.data() + (static_cast<std::size_t>(y) * logo.width + x) * 4;
      const std::uint8_t* beneath = picture.pixels.data() + at;
      // A fully transparent logo pixel must show picture 0 beneath it. Any other pixel shows the
      // logo's own colour, and only the three colour bytes are compared, not alpha.
      const std::uint8_t* expected = source[3] == 0 ? beneath : source;
      (source[3] == 0 ? transparent : opaque)++;
      if (!std::equal(expected, expected + 3, frame.pixels.data() + at)) ++wrong;
    }
  }
  EXPECT_GT(transparent, 0);
  EXPECT_GT(opaque, 0);
  EXPECT_EQ(wrong, 0) << "logo pixels that show neither the logo nor the picture beneath";
}

TEST(FullScreen, LogosOnDrawTwoNumbersEachLogosOffBecomeEmptyAndDrawNone) {
  // Only "1" turns the logos on; "0", "2" and "-1" all leave them off. When on, 12 draws means two
  // random numbers for each of the six logos.
  for (const char* logo : {"1", "0", "2", "-1"}) {
    SCOPED_TRACE(logo);
    HeadlessDesktop desktop(1280, 1024);
    desktop.settings[{"Rivo", "CHK_02", "Chk_1"}] = logo;
    Program program(desktop, "/s");
    program.Run();
    FrmSaver& form = *program.api.frmSaver;
    bool on = std::string(logo) == "1";
    EXPECT_EQ(program.process.Runtime().RandomNumbers().DrawCount(), on ? 12u : 0u);
    for (std::int16_t i = 0; i <= 5; ++i) {
      EXPECT_EQ(form.imgLogo(i).Width(), on ? 3495 : 0);
      EXPECT_EQ(form.imgLogo(i).Height(), on ? 930 : 0);
      EXPECT_NE(form.imgLogo(i).Picture(), nullptr);  // hidden, yet it keeps its picture
    }
    // With the logos off, what shows is exactly picture 0.
    const rt::RgbaImage& frame = program.process.Frame(form);
    const rt::RgbaImage& picture = DecodedPicture(0);
    // The frame matches picture 0 byte for byte exactly when the logos are off.
    EXPECT_EQ(frame.pixels == picture.pixels, !on);
    if (on) ExpectLogoOverPicture(frame, picture, form);
  }
}

TEST(FullScreen, SeedsTheRandomNumbersFromTheClockEvenWithTheLogosOff) {
  // Two starts at different times of day draw different numbers afterwards.
  std::vector<float> first_draws;
  // Only the time of day differs between the two runs, so different first numbers show the
  // generator was seeded from the clock.
  for (double seconds : {1000.0, 2000.0}) {
    HeadlessDesktop desktop;
    desktop.midnight_offset_s = seconds;
    desktop.settings[{"Rivo", "CHK_02", "Chk_1"}] = "0";
    Program program(desktop, "/s");
    program.Run();
    first_draws.push_back(program.process.Runtime().Rnd());
  }
  EXPECT_NE(first_draws[0], first_draws[1]);
}

TEST(FullScreen, AnIntervalThatOverflowsEndsWithTheCursorAndFlagRestored) {
  HeadlessDesktop desktop;
  // As milliseconds, 2147484 s is 2147484000, just past the 32-bit maximum of 2147483647.
  desktop.settings[{"Rivo", "SEC_02", "Max"}] = "2147484";
  Program program(desktop, "/s");
  program.Run();
  ASSERT_EQ(program.process.Errors().size(), 1u);
  EXPECT_EQ(program.process.Errors()[0].message, "Overflow");
  EXPECT_TRUE(program.process.Ended());
  // After the error ends the program, the cursor count is back at 0 and the saver flag is cleared.
  EXPECT_EQ(desktop.cursor_display_count, 0);
  EXPECT_FALSE(desktop.screen_saver_running);
}

TEST(FullScreen, ASecondCopyFindsTheSaverAndDoesNothing) {
  HeadlessDesktop desktop;
  Program first(desktop, "/s");
  first.Run();
  Program second(desktop, "/s");
  second.Run();
  EXPECT_TRUE(second.process.Ended());
  // The second copy makes exactly one call and ends. The count of -1 shows the cursor was hidden
  // only once, by the first copy.
  EXPECT_EQ(second.process.Calls().size(), 1u);
  EXPECT_EQ(desktop.cursor_display_count, -1);  // hidden once, by the first
}

}  // namespace
}  // namespace rivo::testing
