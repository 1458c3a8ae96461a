/*
 * Runs the screen saver headlessly and checks what each timer tick changes. A Program started with
 * "/s" or "/p <window>" builds FrmSaver, and desktop.Advance then moves the clock, so ticks fire
 * every 5000 ms at the default interval of 5. The tests read the z-order of the picMain or
 * imgPreview controls, mSlideIndex, logo positions and the random draw count. They also check the
 * composed frame and its picture cache.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frames.h"
#include "program.h"
#include "slideshow/frm_saver.h"

namespace rivo::testing {
namespace {

using headless::HeadlessDesktop;

// The picture boxes from the front of the stack to the back, by index.
std::vector<int> PictureStack(const FrmSaver& form) {
  std::vector<int> order;
  // Children are walked front to back and kept only when named picMain, so the result lists that
  // control array's indices in z-order.
  for (const rt::Control* c : form.Children().FrontToBack()) {
    if (c->Name() == "picMain") order.push_back(c->Index());
  }
  return order;
}

std::vector<int> PreviewStack(const FrmSaver& form) {
  std::vector<int> order;
  for (const rt::Control* c : form.Children().FrontToBack()) {
    if (c->Name() == "imgPreview") order.push_back(c->Index());
  }
  return order;
}

TEST(SlideshowTick, ShowsThePicturesInOrderAndWrapsAfterTheSixth) {
  HeadlessDesktop desktop(1024, 768);
  Program program(desktop, "/s");
  program.Run();
  FrmSaver& form = *program.api.frmSaver;
  EXPECT_EQ(PictureStack(form), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(PictureShown(program.process.Frame(form), -128, -128), 0);

  // After 4999 ms the index is still 0; the first tick fires at exactly 5000 ms.
  desktop.Advance(4999);  // the first tick comes one whole interval after the start
  EXPECT_EQ(form.mSlideIndex, 0);
  for (int step = 1; step <= 7; ++step) {
    SCOPED_TRACE(step);
    desktop.Advance(step == 1 ? 1 : 5000);
    // After step k the picture in front is k mod 6 and the rest follow in rotation; for example,
    // step 2 gives 2, 3, 4, 5, 0, 1, and step 6 wraps back to 0.
    int shown = step % 6;
    EXPECT_EQ(form.mSlideIndex, shown);
    std::vector<int> expected;
    for (int k = 0; k < 6; ++k) expected.push_back((shown + k) % 6);
    EXPECT_EQ(PictureStack(form), expected);
    EXPECT_EQ(PictureShown(program.process.Frame(form), -128, -128), shown);
  }
}

TEST(SlideshowTick, ReplacesOnlyTheLogoOfThePictureSentBackWithTwoDraws) {
  HeadlessDesktop desktop(1024, 768);
  Program program(desktop, "/s");
  program.Run();
  FrmSaver& form = *program.api.frmSaver;
  auto& random = program.process.Runtime().RandomNumbers();
  for (int step = 0; step < 6; ++step) {
    SCOPED_TRACE(step);
    std::vector<std::pair<float, float>> before;
    for (std::int16_t i = 0; i <= 5; ++i) {
      before.emplace_back(form.imgLogo(i).Top(), form.imgLogo(i).Left());
    }
    // A draw of 0.5 twice puts the logo on the middle of its picture.
    random.ScriptDraws({0.5f, 0.5f});
    std::uint64_t draws = random.DrawCount();
    desktop.Advance(5000);
    // Each tick with the logo on takes exactly two random numbers.
    EXPECT_EQ(random.DrawCount() - draws, 2u);
    for (std::int16_t i = 0; i <= 5; ++i) {
      // This tick sends picture step to the back, and only that picture's logo moves, to the spot
      // the two scripted draws give.
      if (i == step) {
        EXPECT_EQ(form.imgLogo(i).Top(), 7215);
        EXPECT_EQ(form.imgLogo(i).Left(), 7852);
      } else {
        EXPECT_EQ(std::make_pair(form.imgLogo(i).Top(), form.imgLogo(i).Left()),
                  before[static_cast<std::size_t>(i)]);
      }
    }
  }
}

TEST(SlideshowTick, WithTheLogoOffDrawsNothingAndTouchesNoLogoValue) {
  HeadlessDesktop desktop(1024, 768);
  desktop.settings[{"Rivo", "CHK_02", "Chk_1"}] = "0";
  Program program(desktop, "/s");
  // These module values act as sentinels: with the logo off, no tick may write them.
  program.api.gLogoX = 5;
  program.api.gPicOffsetY = 6;
  program.Run();
  FrmSaver& form = *program.api.frmSaver;
  for (int step = 1; step <= 6; ++step) {
    desktop.Advance(5000);
    // What shows is exactly the next picture's middle: no logo anywhere.
    const rt::RgbaImage& frame = program.process.Frame(form);
    const rt::RgbaImage& picture = DecodedPicture(step % 6);
    bool same = true;
    // Every seventh row of the frame must equal the next picture's pixels starting 128 pixels in
    // on both axes.
    for (int y = 0; y < frame.height && same; y += 7) {
      same = std::equal(frame.Row(y), frame.Row(y) + frame.Stride(), picture.At(128, y + 128));
    }
    EXPECT_TRUE(same) << "step " << step;
  }
  EXPECT_EQ(program.process.Runtime().RandomNumbers().DrawCount(), 0u);
  EXPECT_EQ(program.api.gLogoX, 5);
  EXPECT_EQ(program.api.gPicOffsetY, 6);
  // After six ticks the index has wrapped back to 0.
  EXPECT_EQ(form.mSlideIndex, 0);
}

TEST(SlideshowTick, ThePreviewBringsEachPreviewToTheFrontInTurn) {
  HeadlessDesktop desktop;
  rivo::Hwnd host = desktop.CreateWindow("Display Properties", {300, 200, 452, 312});
  Program program(desktop, "/p " + std::to_string(host));
  program.Run();
  FrmSaver& form = *program.api.frmSaver;
  EXPECT_EQ(PreviewShown(program.process.Frame(form)), 0);
  // Step 1 brings preview 0 to the front again; step k leaves preview k - 1 in front.
  const int expected_front[] = {0, 1, 2, 3, 4, 5, 0};
  for (int step = 1; step <= 7; ++step) {
    SCOPED_TRACE(step);
    desktop.Advance(5000);
    EXPECT_EQ(PreviewStack(form).front(), expected_front[step - 1]);
    EXPECT_EQ(PreviewShown(program.process.Frame(form)), expected_front[step - 1]);
    // In preview mode mSlideIndex still counts ticks modulo 6, and no random numbers are drawn.
    EXPECT_EQ(form.mSlideIndex, step % 6);
  }
  EXPECT_EQ(program.process.Runtime().RandomNumbers().DrawCount(), 0u);
}

TEST(SlideshowTick, NothingIsComposedWhileNothingChanges) {
  HeadlessDesktop desktop;
  Program program(desktop, "/s");
  program.Run();
  int presented = program.process.PresentCount();
  desktop.Advance(4999);
  // Until the first tick nothing is presented again; the tick at 5000 ms presents exactly one
  // frame.
  EXPECT_EQ(program.process.PresentCount(), presented);
  desktop.Advance(1);
  EXPECT_EQ(program.process.PresentCount(), presented + 1);
}

TEST(SlideshowTick, OnlyThePictureOnScreenIsDecodedAndHeld) {
  HeadlessDesktop desktop;
  Program program(desktop, "/s");
  program.Run();
  FrmSaver& form = *program.api.frmSaver;
  // The cache exists only after a frame has been composed.
  EXPECT_EQ(program.process.FramePictures(form), nullptr);  // nothing drawn, nothing decoded
  program.process.Frame(form);
  const rt::PictureCache* held = program.process.FramePictures(form);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->Decodes(), 2u);  // picture 0 and the logo
  EXPECT_EQ(held->Held(), 2u);
  for (int step = 1; step <= 6; ++step) {
    desktop.Advance(5000);
    program.process.Frame(form);
    EXPECT_EQ(held->Held(), 2u);  // the picture that went to the back is let go
  }
  // The count is 2 at the start plus one decode per tick over six ticks, giving 8.
  EXPECT_EQ(held->Decodes(), 8u);  // the logo once, each picture at each showing
}

TEST(SlideshowTick, ARunningPreviewDecodesAndScalesEachPreviewOnce) {
  HeadlessDesktop desktop;
  Hwnd host = desktop.CreateWindow("host", {0, 0, 152, 112});
  Program program(desktop, "/p " + std::to_string(host));
  program.Run();
  FrmSaver& form = *program.api.frmSaver;
  program.process.Frame(form);
  const rt::PictureCache* held = program.process.FramePictures(form);
  ASSERT_NE(held, nullptr);
  for (int step = 1; step <= 13; ++step) {
    desktop.Advance(5000);
    EXPECT_EQ(PreviewShown(program.process.Frame(form)), (step - 1) % 6);
  }
  // The small scaled copies stay while covered; the decoded 200 x 150 pictures do not.
  EXPECT_EQ(held->Decodes(), 6u);
  // Six decodes over thirteen ticks means each preview is decoded once and its scaled copy is
  // kept, so later turns reuse it.
  EXPECT_EQ(held->Held(), 6u);
}

}  // namespace
}  // namespace rivo::testing
