#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "program.h"
#include "slideshow/frm_saver.h"
#include "slideshow/place_logo.h"

namespace rivo::testing {
namespace {

using headless::HeadlessDesktop;

// A draw that makes r * span round to `raw`.
float DrawFor(double raw, double span) {
  return static_cast<float>(raw / span);
}

constexpr double kHeightSpan = 15360 - 930;  // picture height less logo height, twips
constexpr double kWidthSpan = 19200 - 3495;

// Runs "/s" with the given draws scripted: two per picture, vertical first.
void StartWithDraws(Program& program, std::deque<float> draws) {
  program.process.Runtime().RandomNumbers().ScriptDraws(std::move(draws));
  program.Run();
  ASSERT_TRUE(program.process.Errors().empty());
}

TEST(LogoPlacement, APictureWiderThanTheScreenMovesSpotsOutOfItsHiddenMargins) {
  // 1024 x 768: 1920 twips of each picture are hidden on every side.
  struct Case {
    double raw_y, raw_x;
    float top, left;
  };
  const Case cases[] = {
      {1000, 1000, 2920, 2920},      // in the top and left margins: moved in by one margin
      {1920, 1920, 1920, 1920},      // on the edge of the visible part: kept (strict test)
      {12510, 13785, 12510, 13785},  // last spots that keep the whole logo visible: kept
      {12511, 13786, 10591, 11866},  // one twip further: moved back by one margin
      {0, 15704, 1920, 13784},       // the extremes of the draw
  };
  HeadlessDesktop desktop(1024, 768);
  Program program(desktop, "/s");
  std::deque<float> draws;
  for (const auto& c : cases) {
    draws.push_back(DrawFor(c.raw_y, kHeightSpan));
    draws.push_back(DrawFor(c.raw_x, kWidthSpan));
  }
  draws.push_back(DrawFor(7000, kHeightSpan));
  draws.push_back(DrawFor(8000, kWidthSpan));
  StartWithDraws(program, draws);
  FrmSaver& form = *program.api.frmSaver;
  for (std::int16_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(form.imgLogo(i).Top(), cases[i].top);
    EXPECT_EQ(form.imgLogo(i).Left(), cases[i].left);
  }
  // The module values hold what the last picture wrote.
  EXPECT_EQ(program.api.gPicOffsetY, 1920);
  EXPECT_EQ(program.api.gPicOffsetX, 1920);
  EXPECT_EQ(program.api.gLogoY, 7000);
  EXPECT_EQ(program.api.gLogoX, 8000);
}

// Places logo 0 of a running 1024 x 768 saver again after giving it another height, so that the
// raw draw can land exactly on a half.
float TopForHalf(double logo_height, float r1) {
  HeadlessDesktop desktop(1024, 768);
  Program program(desktop, "/s");
  program.Run();
  FrmSaver& form = *program.api.frmSaver;
  program.process.Act([&] {
    form.imgLogo(0).SetHeight(logo_height);
    program.process.Runtime().RandomNumbers().ScriptDraws({r1, 0.5f});
    PlaceLogo(program.api, 0);
  });
  return form.imgLogo(0).Top();
}

TEST(LogoPlacement, RawPositionsRoundHalfToEvenBeforeTheMarginTest) {
  // 0.25 x 7678 = 1919.5 rounds to 1920, which is not below the margin of 1920: kept. Rounding
  // down would have moved it to 3839.
  EXPECT_EQ(TopForHalf(15360 - 7678, 0.25f), 1920);
  // 0.25 x 7682 = 1920.5 rounds to 1920 as well, not 1921.
  EXPECT_EQ(TopForHalf(15360 - 7682, 0.25f), 1920);
}

TEST(LogoPlacement, OverManyTicksTheLogoAlwaysLiesWhollyOnA1024By768Screen) {
  HeadlessDesktop desktop(1024, 768);
  desktop.settings[{"Rivo", "SEC_02", "Max"}] = "2";
  Program program(desktop, "/s");
  program.Run();
  FrmSaver& form = *program.api.frmSaver;
  float screen_w = form.Width(), screen_h = form.Height();
  std::uint64_t draws_before = program.process.Runtime().RandomNumbers().DrawCount();
  for (int tick = 0; tick < 600; ++tick) {
    for (std::int16_t i = 0; i <= 5; ++i) {
      const rt::Image& logo = form.imgLogo(i);
      float left = form.picMain(i).Left() + logo.Left(), top = form.picMain(i).Top() + logo.Top();
      ASSERT_GE(left, 0) << "tick " << tick << " logo " << i;
      ASSERT_GE(top, 0) << "tick " << tick << " logo " << i;
      ASSERT_LE(left + logo.Width(), screen_w) << "tick " << tick << " logo " << i;
      ASSERT_LE(top + logo.Height(), screen_h) << "tick " << tick << " logo " << i;
    }
    desktop.Advance(2000);
  }
  EXPECT_EQ(program.process.Runtime().RandomNumbers().DrawCount() - draws_before, 1200u);
}

struct FractionCase {
  const char* name;
  int width, height;
  float top, left;  // with r1 = 0.75 and r2 = 0.25
};

TEST(LogoPlacement, ANarrowerOrEqualPictureTakesFractionalSpotsAndLeavesTheModuleValues) {
  const FractionCase cases[] = {
      // As wide as the screen: the vertical span comes from the form's height.
      {"1280x1024", 1280, 1024, 0.75f * (15360 - 930), 0.25f * (19200 - 3495)},
      {"1280x800", 1280, 800, 0.75f * (12000 - 930), 0.25f * (19200 - 3495)},
      // Wider than the picture: both spans from the picture, whatever the screen's height.
      {"1600x1200", 1600, 1200, 0.75f * (15360 - 930), 0.25f * (19200 - 3495)},
      {"1366x768", 1366, 768, 0.75f * (15360 - 930), 0.25f * (19200 - 3495)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDesktop desktop(c.width, c.height);
    Program program(desktop, "/s");
    program.api.gPicOffsetX = 11;  // left from an earlier placement
    program.api.gPicOffsetY = 12;
    program.api.gLogoX = 13;
    program.api.gLogoY = 14;
    std::deque<float> draws;
    for (int i = 0; i < 6; ++i) draws.insert(draws.end(), {0.75f, 0.25f});
    StartWithDraws(program, draws);
    EXPECT_EQ(program.api.frmSaver->imgLogo(3).Top(), c.top);
    EXPECT_EQ(program.api.frmSaver->imgLogo(3).Left(), c.left);
    EXPECT_EQ(program.api.gPicOffsetX, 11);
    EXPECT_EQ(program.api.gPicOffsetY, 12);
    EXPECT_EQ(program.api.gLogoX, 13);
    EXPECT_EQ(program.api.gLogoY, 14);
  }
}

TEST(LogoPlacement, AScreenTallerThanThePictureNeverMovesTheLogoVertically) {
  // 1024 x 1280: narrower, so the margin rule applies, with a negative vertical margin.
  HeadlessDesktop desktop(1024, 1280);
  Program program(desktop, "/s");
  std::deque<float> draws;
  for (double raw : {0.0, 500.0, 12510.0, 14000.0, 14429.0, 7000.0}) {
    draws.insert(draws.end(), {DrawFor(raw, kHeightSpan), DrawFor(5000, kWidthSpan)});
  }
  StartWithDraws(program, draws);
  EXPECT_EQ(program.api.gPicOffsetY, -1920);
  const float expected[] = {0, 500, 12510, 14000, 14429, 7000};
  for (std::int16_t i = 0; i <= 5; ++i) {
    EXPECT_EQ(program.api.frmSaver->imgLogo(i).Top(), expected[i]);
  }
}

}  // namespace
}  // namespace rivo::testing
