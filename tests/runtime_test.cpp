#include "platform/runtime/dispatch/runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_desktop.h"
#include "platform/headless/headless_process.h"
#include "platform/runtime/forms/control_array.h"
#include "platform/runtime/forms/controls.h"
#include "platform/runtime/forms/pixels.h"

namespace rivo::rt {
namespace {

using headless::HeadlessDesktop;
using headless::HeadlessProcess;

// A small form: two overlapping picture boxes (the first on top), an image inside the first box,
// an image on the form and a timer.
class TestForm : public Form {
 public:
  explicit TestForm(Runtime& rt)
      : Form(rt, "frmTest"),
        tick(Add<Timer>("tick")),
        front(Add<PictureBox>("front")),
        back(Add<PictureBox>("back")),
        inner(Add<Image>("inner", -1, &front)),
        loose(Add<Image>("loose")) {
    SetWidth(9000);
    SetHeight(9000);
    front.SetWidth(3000);
    front.SetHeight(3000);
    front.SetTabIndex(1);
    back.SetLeft(1500);
    back.SetWidth(3000);
    back.SetHeight(3000);
    back.SetTabIndex(0);
    inner.SetWidth(1500);
    inner.SetHeight(1500);
    loose.SetLeft(6000);
    loose.SetWidth(1500);
    loose.SetHeight(1500);
    tick.SetEnabled(false);
  }
  Timer& tick;
  PictureBox& front;
  PictureBox& back;
  Image& inner;
  Image& loose;
};

struct RuntimeTest : ::testing::Test {
  HeadlessDesktop desktop{1024, 768};
  HeadlessProcess process{desktop, ""};
  Runtime& rt = process.Runtime();
  std::shared_ptr<TestForm> form = std::make_shared<TestForm>(rt);

  void StartShown() {
    process.Start([&] { rt.Show(*form); });
  }
};

TEST_F(RuntimeTest, StackingKeepsWindowedControlsAboveWindowlessOnes) {
  const auto& order = form->Children().FrontToBack();
  // The timer and the loose image are windowless, so they lie under both boxes; the inner image
  // lives in front's own stack.
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], &form->front);
  EXPECT_EQ(order[1], &form->back);
  EXPECT_EQ(order[2], &form->tick);
  EXPECT_EQ(order[3], &form->loose);
  EXPECT_EQ(form->front.Children().FrontToBack(), std::vector<Control*>{&form->inner});

  form->front.ZOrder(1);  // behind its windowed siblings, still above the windowless ones
  EXPECT_EQ(order[0], &form->back);
  EXPECT_EQ(order[1], &form->front);
  form->loose.ZOrder(0);  // a windowless control rises only to the top of its own layer
  EXPECT_EQ(order[2], &form->loose);
  form->front.ZOrder(0);
  EXPECT_EQ(order[0], &form->front);
}

TEST_F(RuntimeTest, MouseGoesToTheWindowedControlUnderItInItsOwnTwips) {
  struct Seen {
    const char* who;
    float x, y;
  };
  std::vector<Seen> seen;
  form->front.MouseMove = [&](std::int16_t&, std::int16_t&, float& x, float& y) {
    seen.push_back({"front", x, y});
  };
  form->back.MouseMove = [&](std::int16_t&, std::int16_t&, float& x, float& y) {
    seen.push_back({"back", x, y});
  };
  form->MouseMove = [&](std::int16_t&, std::int16_t&, float& x, float& y) {
    seen.push_back({"form", x, y});
  };
  StartShown();

  process.MoveMouse(10, 10);    // over the image inside front: falls through to front
  process.MoveMouse(150, 10);   // where front and back overlap: front is on top
  process.MoveMouse(250, 20);   // back only, 1500 twips to the right of the form's origin
  process.MoveMouse(420, 10);   // over the loose image: belongs to the form
  process.MoveMouse(900, 900);  // outside the form's window: nobody
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_STREQ(seen[0].who, "front");
  EXPECT_FLOAT_EQ(seen[0].x, 150);
  EXPECT_STREQ(seen[1].who, "front");
  EXPECT_STREQ(seen[2].who, "back");
  EXPECT_FLOAT_EQ(seen[2].x, 250 * 15 - 1500);
  EXPECT_FLOAT_EQ(seen[2].y, 300);
  EXPECT_STREQ(seen[3].who, "form");
  EXPECT_FLOAT_EQ(seen[3].x, 420 * 15);

  form->back.ZOrder(0);
  process.MoveMouse(150, 10);
  EXPECT_STREQ(seen.back().who, "back");
  form->back.SetWidth(0);
  form->back.SetHeight(0);
  process.MoveMouse(150, 10);
  EXPECT_STREQ(seen.back().who, "front");  // a 0 x 0 control takes no events
}

TEST_F(RuntimeTest, KeysGoToTheFocusedControlOrElseToTheForm) {
  std::vector<std::string> seen;
  form->front.KeyDown = [&](std::int16_t& k, std::int16_t&) {
    seen.push_back("front " + std::to_string(k));
  };
  form->back.KeyDown = [&](std::int16_t& k, std::int16_t&) {
    seen.push_back("back " + std::to_string(k));
  };
  form->KeyDown = [&](std::int16_t& k, std::int16_t&) {
    seen.push_back("form " + std::to_string(k));
  };
  StartShown();
  EXPECT_EQ(form->ActiveControl(), &form->back);  // lowest tab index takes the focus on Show
  process.PressKey(65);
  form->SetFocus(nullptr);
  process.PressKey(66);
  EXPECT_EQ(seen, (std::vector<std::string>{"back 65", "form 66"}));
}

TEST_F(RuntimeTest, TimerFiresEveryIntervalOnlyWhileEnabledAndLoaded) {
  int ticks = 0;
  form->tick.Tick = [&] { ++ticks; };
  StartShown();
  desktop.Advance(5000);
  EXPECT_EQ(ticks, 0);  // disabled

  form->tick.SetInterval(1000);
  form->tick.SetEnabled(true);
  desktop.Advance(999);
  EXPECT_EQ(ticks, 0);  // the first event comes one full interval after enabling
  desktop.Advance(1);
  EXPECT_EQ(ticks, 1);
  desktop.Advance(3000);
  EXPECT_EQ(ticks, 4);

  form->tick.SetInterval(0);
  desktop.Advance(5000);
  EXPECT_EQ(ticks, 4);
  form->tick.SetInterval(-5);
  desktop.Advance(5000);
  EXPECT_EQ(ticks, 4);

  form->tick.SetInterval(2147483647);
  EXPECT_EQ(form->tick.Due(), desktop.now_ms + 2147483647u);

  form->tick.SetInterval(100);
  process.Act([&] { rt.Unload(*form); });
  desktop.Advance(1000);
  EXPECT_EQ(ticks, 4);
  EXPECT_TRUE(process.Ended());
}

// The adapter is asked to wake the program for the earliest of several timers, whichever was
// started first, so that none of them is late.
TEST(RuntimeTimers, TheAdapterIsWokenForTheEarliestOfTwoTimers) {
  HeadlessDesktop desktop{1024, 768};
  HeadlessProcess process{desktop, ""};
  Runtime& rt = process.Runtime();
  struct TwoTimers : Form {
    explicit TwoTimers(Runtime& r)
        : Form(r, "frmTimers"), slow(Add<Timer>("slow")), fast(Add<Timer>("fast")) {}
    Timer& slow;
    Timer& fast;
  };
  auto form = std::make_shared<TwoTimers>(rt);
  std::vector<std::string> ticks;
  form->slow.Tick = [&] { ticks.push_back("slow@" + std::to_string(desktop.now_ms)); };
  form->fast.Tick = [&] { ticks.push_back("fast@" + std::to_string(desktop.now_ms)); };
  process.Start([&] {
    rt.Show(*form);
    form->slow.SetInterval(2500);
    form->fast.SetInterval(1000);
  });
  EXPECT_EQ(process.ScheduledTimer(), 1000u);

  desktop.Advance(3500);
  EXPECT_EQ(ticks, (std::vector<std::string>{"fast@1000", "fast@2000", "slow@2500", "fast@3000"}));
  EXPECT_EQ(process.ScheduledTimer(), 4000u);

  // The earlier one stopped: the later one's time is next.
  form->fast.SetEnabled(false);
  EXPECT_EQ(process.ScheduledTimer(), 5000u);
}

TEST_F(RuntimeTest, ProgramLivesWhileAFormIsLoadedAfterMainReturns) {
  StartShown();
  EXPECT_FALSE(process.Ended());
  process.Act([&] { rt.Unload(*form); });
  EXPECT_TRUE(process.Ended());
  EXPECT_EQ(process.ExitCode(), 0);
  EXPECT_EQ(desktop.FindWindow(process.ApplicationWindow()), nullptr);
}

TEST_F(RuntimeTest, MainReturningWithoutAFormEndsTheProgram) {
  process.Start([] {});
  EXPECT_TRUE(process.Ended());
  EXPECT_EQ(process.ExitCode(), 0);
}

TEST_F(RuntimeTest, AnErrorInAHandlerRestoresShowsAndEndsWithNothingMoreDelivered) {
  int restored = 0;
  rt.SetRestoreSystem([&] { ++restored; });
  int ticks = 0;
  form->tick.Tick = [&] {
    ++ticks;
    throw RuntimeError::Overflow();
  };
  form->tick.SetInterval(100);
  form->tick.SetEnabled(true);
  StartShown();
  desktop.Advance(1000);
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(process.Ended());
  EXPECT_NE(process.ExitCode(), 0);
  ASSERT_EQ(process.Errors().size(), 1u);
  EXPECT_EQ(process.Errors()[0].number, 6);
  EXPECT_EQ(process.Errors()[0].message, "Overflow");
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(desktop.FindWindow(form->hWnd()), nullptr);
  EXPECT_FALSE(form->Loaded());
}

TEST_F(RuntimeTest, AnErrorOutsideAnyEventEndsTheProgramAsOneInAHandlerDoes) {
  // An adapter drawing a window runs no event; what fails there goes to the same handler.
  int restored = 0, ticks = 0;
  rt.SetRestoreSystem([&] { ++restored; });
  form->tick.Tick = [&] { ++ticks; };
  form->tick.SetInterval(100);
  form->tick.SetEnabled(true);
  StartShown();
  rt.Guard([] { throw RuntimeError::InvalidPicture(); });
  rt.Guard([] { throw RuntimeError::Overflow(); });  // nothing more once ended
  desktop.Advance(1000);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(process.Ended());
  EXPECT_NE(process.ExitCode(), 0);
  ASSERT_EQ(process.Errors().size(), 1u);
  EXPECT_EQ(process.Errors()[0].message, RuntimeError::InvalidPicture().what());
  EXPECT_EQ(restored, 1);
  EXPECT_FALSE(form->Loaded());
}

TEST_F(RuntimeTest, AnErrorInsideAModalLoopEndsTheProgramWithoutReturningToTheCaller) {
  bool after_show = false;
  form->front.Click = [] { throw RuntimeError::InvalidPropertyValue(); };
  process.WhenModal([&](HeadlessProcess& p, Form&) { p.ClickControl(form->front); });
  process.Start([&] {
    rt.Show(*form, 1);
    after_show = true;
  });
  EXPECT_FALSE(after_show);
  EXPECT_TRUE(process.Ended());
  EXPECT_EQ(process.Errors().at(0).number, 380);
}

TEST_F(RuntimeTest, AFormWhoseWindowIsDestroyedFromOutsideIsUnloaded) {
  int restored = 0, unloads = 0;
  rt.SetRestoreSystem([&] { ++restored; });
  form->Unload = [&](std::int16_t&) { ++unloads; };
  StartShown();
  desktop.DestroyWindow(form->hWnd());
  EXPECT_EQ(unloads, 1);
  EXPECT_TRUE(process.Ended());
  EXPECT_EQ(restored, 1);
}

TEST_F(RuntimeTest, ControlArrayReportsItsBoundsAndRefusesOtherIndexes) {
  ControlArray<PictureBox> boxes;
  boxes.Add(form->front);
  boxes.Add(form->back);
  EXPECT_EQ(boxes.LBound(), 0);
  EXPECT_EQ(boxes.UBound(), 1);
  EXPECT_EQ(&boxes(1), &form->back);
  try {
    boxes(2);
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), err::kNoSuchArrayElement);
  }
}

TEST_F(RuntimeTest, ScreenIsInTwipsAtTheDisplaysDpi) {
  ScreenInfo s = rt.Screen();
  EXPECT_EQ(s.TwipsPerPixelX, 15);
  EXPECT_EQ(s.Width, 15360);
  EXPECT_EQ(s.Height, 11520);
  desktop.screen.dpi_x = desktop.screen.dpi_y = 144;
  EXPECT_EQ(rt.Screen().TwipsPerPixelY, 10);
  EXPECT_EQ(rt.Screen().Width, 10240);
}

// Every adapter places windows and controls, and the compositor draws, by this one rule: the
// nearest pixel, a half rounded up wherever it lies, so that moving an area never changes its size.
TEST(TwipsToPixelsTest, RoundsToTheNearestPixelAndAHalfUp) {
  struct Case {
    double twips, twips_per_pixel;
    int pixels;
  } cases[] = {
      {0, 15, 0},   {7, 15, 0},        {7.5, 15, 1},    {22.5, 15, 2},   {-7.5, 15, 0},
      {-8, 15, -1}, {15360, 15, 1024}, {2655, 15, 177}, {2655, 10, 266}, {1e30, 15, 1000000000}};
  for (const Case& c : cases) {
    EXPECT_EQ(TwipsToPixels(c.twips, c.twips_per_pixel), c.pixels)
        << c.twips << " / " << c.twips_per_pixel;
  }
  ScreenInfo screen;
  EXPECT_EQ(TwipsToPixels(-7.5, 7.5, 15, 15, screen), (PixelRect{0, 1, 1, 2}));
  EXPECT_EQ(TwipsToPixels(-22.5, 7.5, 15, 15, screen).Width(),
            TwipsToPixels(7.5, 7.5, 15, 15, screen).Width());
}

}  // namespace
}  // namespace rivo::rt
