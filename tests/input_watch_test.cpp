/*
 * Checks how the full-screen saver ("/s") reacts to keys, buttons, mouse moves, password checks
 * and outside closes, and that the preview ("/p") ignores input. Each test builds a
 * HeadlessDesktop, starts a Program on it with Run, feeds input through program.process or the
 * runtime, then reads the recorded calls, the desktop's cursor count and saver flag, and the
 * program's globals. A key or button ends the saver at once. The first mouse move only records a
 * position, and a later one ends the saver only when it changes both coordinates. With the
 * password check on, VerifyScreenSavePwd decides, and a refusal keeps the slideshow going.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "program.h"
#include "slideshow/frm_saver.h"

namespace rivo::testing {
namespace {

using headless::HeadlessDesktop;
using headless::HeadlessProcess;
using headless::PasswordAnswer;

// Counts recorded calls by name alone, so VerifyScreenSavePwd asked three times gives 3 whatever
// its arguments were.
int Count(const HeadlessProcess& process, const std::string& name) {
  auto names = process.CallNames();
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// The saver has ended the way it should: the system as it was before it started.
void ExpectEndedCleanly(const Program& program, const HeadlessDesktop& desktop) {
  // Ended with exit code 0 and no runtime error, the cursor count back at 0, the saver flag
  // cleared, no "ScreenSaver" window left, and the form reference released.
  EXPECT_TRUE(program.process.Ended());
  EXPECT_EQ(program.process.ExitCode(), 0);
  EXPECT_TRUE(program.process.Errors().empty());
  EXPECT_EQ(desktop.cursor_display_count, 0);
  EXPECT_FALSE(desktop.screen_saver_running);
  EXPECT_EQ(desktop.TopLevelWindowTitled("ScreenSaver"), 0);
  EXPECT_EQ(program.api.frmSaver, nullptr);
}

TEST(InputWatch, AKeyOrAButtonEndsTheSaverEvenBeforeAnyMove) {
  struct Case {
    const char* name;
    std::function<void(Program&)> input;
  };
  // Buttons 1, 2, 8 and 16 are left, right and the two side buttons, as the case names give them.
  const Case cases[] = {
      {"key to the focused picture", [](Program& p) { p.process.PressKey('A'); }},
      {"key with no control focused",
       [](Program& p) {
         // With no focused control the key must still end the saver, so the watch cannot rely on
         // the picture having focus.
         p.api.frmSaver->SetFocus(nullptr);
         p.process.PressKey(rt::key::kEscape);
       }},
      {"left button", [](Program& p) { p.process.PressMouse(500, 400, 1); }},
      {"right button", [](Program& p) { p.process.PressMouse(3, 3, 2); }},
      {"side button back", [](Program& p) { p.process.PressMouse(500, 400, 8); }},
      {"side button forward", [](Program& p) { p.process.PressMouse(500, 400, 16); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh desktop and program for each case, so one case's ended saver cannot affect the next.
    HeadlessDesktop desktop(1024, 768);
    Program program(desktop, "/s");
    program.Run();
    c.input(program);
    ExpectEndedCleanly(program, desktop);
    auto names = program.process.CallNames();
    // The last two recorded names: the saver's final steps must be showing the cursor and then the
    // system call.
    std::vector<std::string> tail(names.end() - 2, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"ShowCursor", "SystemParametersInfoA"}));
    EXPECT_EQ(program.process.Calls().back(), "SystemParametersInfoA(97, 0, 0)");
  }
}

// Moves the mouse over a picture box of a 1280 x 1024 screen at 1440 dots per inch, where a
// pixel is one twip, so positions land exactly where a test puts them.
struct MovesCase {
  // A name for SCOPED_TRACE, the moves in pixels in order, and whether the saver is expected to
  // have ended after the last one.
  const char* name;
  std::vector<std::pair<float, float>> moves;
  bool ends;
};

TEST(InputWatch, TheFirstMoveRecordsAndALaterOneEndsOnlyWhenBothCoordinatesChange) {
  // Fractional positions are rounded when recorded, 100.5 to 100 and 101.5 to 102, and the next
  // move is compared with that rounded value: 100.5 then (100, 51) changes only y, while 100.5
  // then (100.5, 51) differs in both axes and ends.
  const MovesCase cases[] = {
      {"first move only records", {{100, 50}}, false},
      {"same place again", {{100, 50}, {100, 50}}, false},
      {"across only", {{100, 50}, {300, 50}}, false},
      {"down only", {{100, 50}, {100, 70}}, false},
      {"one axis at a time", {{100, 50}, {300, 50}, {300, 70}, {500, 70}}, false},
      {"both axes", {{100, 50}, {101, 51}}, true},
      {"100.5 is kept as 100", {{100.5f, 50}, {100, 51}}, false},
      {"101.5 is kept as 102", {{101.5f, 50}, {102, 51}}, false},
      {"100.5 against a kept 100 differs", {{100.5f, 50}, {100.5f, 51}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDesktop desktop(1280, 1024, 1440);
    Program program(desktop, "/s");
    program.Run();
    for (auto [x, y] : c.moves) program.process.MoveMouse(x, y);
    EXPECT_EQ(program.process.Ended(), c.ends);
    // Every case moves over a picture at least once, so gMouseSeen is 1 whether or not the saver
    // ended.
    EXPECT_EQ(program.api.gMouseSeen, 1);
    EXPECT_EQ(desktop.screen_saver_running, !c.ends);
  }
}

TEST(InputWatch, MousePositionsAreThePictureBoxsOwnTwips) {
  HeadlessDesktop desktop(1024, 768);  // the boxes start 1920 twips above and left of the screen
  Program program(desktop, "/s");
  program.Run();
  program.process.MoveMouse(100, 50);
  // At the default density a pixel is 15 twips: 100 px gives 1500 twips, plus the 1920 offset
  // gives 3420.
  EXPECT_EQ(program.api.gLastMouseX, 100 * 15 + 1920);
  EXPECT_EQ(program.api.gLastMouseY, 50 * 15 + 1920);
}

TEST(InputWatch, TheMarginsOfALargeScreenIgnoreTheMouseButNotTheKeys) {
  // Pictures of 1280 x 1024 centred on 1600 x 1200 leave (1600 - 1280) / 2 = 160 and (1200 - 1024)
  // / 2 = 88 pixels of margin.
  HeadlessDesktop desktop(1600, 1200);  // the pictures cover 160..1439 x 88..1111
  Program program(desktop, "/s");
  program.Run();
  program.process.MoveMouse(10, 10);
  program.process.MoveMouse(80, 40);
  program.process.PressMouse(1500, 1150);
  program.process.MoveMouse(1590, 1190);
  EXPECT_FALSE(program.process.Ended());
  // The moves and the press all land in the margins, so none counts as mouse input and gMouseSeen
  // stays 0.
  EXPECT_EQ(program.api.gMouseSeen, 0);
  program.process.PressKey(' ');
  ExpectEndedCleanly(program, desktop);
}

// Another monitor's cover passes its input on as input beyond the form's client area, where a
// picture larger than the screen still reaches unseen: it counts as input over the margins.
TEST(InputWatch, MouseInputBeyondTheFormIsOverItsMargins) {
  // On 1024 x 768, pictures of 1280 x 1024 overhang by (1280 - 1024) / 2 = 128 pixels on each
  // side.
  HeadlessDesktop desktop(1024, 768);  // the pictures reach 128 pixels past every edge
  Program program(desktop, "/s");
  program.Run();
  FrmSaver& form = *program.api.frmSaver;
  rt::Runtime& rt = program.process.Runtime();
  // Sent straight to the runtime, since these positions lie outside the form; (-50, 20) changes
  // both coordinates, so it would end the saver if it counted.
  for (auto [x, y] : {std::pair{1100.0f, 300.0f}, {1100.0f, 340.0f}, {-50.0f, 20.0f}}) {
    rt.MouseMove(form, 0, 0, x, y);
    rt.MouseDown(form, 1, 0, x, y);
  }
  EXPECT_FALSE(program.process.Ended());
  EXPECT_EQ(program.api.gMouseSeen, 0);
  program.process.PressKey('A');
  ExpectEndedCleanly(program, desktop);
}

TEST(InputWatch, OnASystemWithoutAMouseAKeyLeavesTheCursorShown) {
  HeadlessDesktop desktop;
  desktop.cursor_display_count = -1;
  Program program(desktop, "/s");
  program.Run();
  // The saver hides the cursor further from -1, so a key must show it again, bringing the count to
  // at least 0.
  EXPECT_LT(desktop.cursor_display_count, -1);
  program.process.PressKey('A');
  EXPECT_TRUE(program.process.Ended());
  EXPECT_GE(desktop.cursor_display_count, 0);
}

TEST(InputWatch, InputOverALogoCountsAsInputOverItsPicture) {
  HeadlessDesktop desktop(1024, 768);
  Program program(desktop, "/s");
  program.Run();
  FrmSaver& form = *program.api.frmSaver;
  // The logo's position is relative to its picture box, so the two are added; dividing by 15 gives
  // pixels, and +20 lands inside the logo.
  float x = (form.picMain(0).Left() + form.imgLogo(0).Left()) / 15 + 20;
  float y = (form.picMain(0).Top() + form.imgLogo(0).Top()) / 15 + 20;
  program.process.MoveMouse(x, y);
  EXPECT_EQ(program.api.gMouseSeen, 1);
  program.process.PressMouse(x, y);
  ExpectEndedCleanly(program, desktop);
}

TEST(InputWatch, ARefusedPasswordHidesTheCursorAgainAndTheSlideshowGoesOn) {
  HeadlessDesktop desktop;
  desktop.SetRegistryDword(kDesktopKey, "ScreenSaveUsePassword", 1);
  desktop.password_answer = PasswordAnswer::kRefuse;
  Program program(desktop, "/s");
  program.Run();
  std::shared_ptr<FrmSaver> form = program.api.frmSaver;
  program.process.MoveMouse(100, 100);
  program.process.MoveMouse(200, 200);
  // The dialog saw the cursor shown, over the saver's own window.
  EXPECT_EQ(program.process.Calls().end()[-2],
            "VerifyScreenSavePwd(" + std::to_string(form->hWnd()) + ") cursor 0");
  EXPECT_EQ(program.process.Calls().back(), "ShowCursor(0) -> -1");
  EXPECT_FALSE(program.process.Ended());
  EXPECT_TRUE(desktop.screen_saver_running);
  EXPECT_EQ(desktop.cursor_display_count, -1);
  EXPECT_TRUE(form->Loaded());
  // Each 5000 advances the slideshow by one picture, as the dialog test below also shows.
  desktop.Advance(5000);
  EXPECT_EQ(form->mSlideIndex, 1);  // the slideshow goes on

  // Still armed: the next move that changes both coordinates asks again; a key does too.
  program.process.MoveMouse(300, 300);
  program.process.PressKey('A');
  // Three asks: the move to (200, 200), the move to (300, 300) and the key.
  EXPECT_EQ(Count(program.process, "VerifyScreenSavePwd"), 3);
  EXPECT_FALSE(program.process.Ended());

  desktop.password_answer = PasswordAnswer::kAccept;
  program.process.PressKey('A');
  ExpectEndedCleanly(program, desktop);
}

// The move that was refused is still the recorded position: a move along one axis from there
// does not ask again.
TEST(InputWatch, ARefusedPasswordStillRecordsThePosition) {
  HeadlessDesktop desktop(1280, 1024, 1440);
  desktop.SetRegistryDword(kDesktopKey, "ScreenSaveUsePassword", 1);
  desktop.password_answer = PasswordAnswer::kRefuse;
  Program program(desktop, "/s");
  program.Run();
  program.process.MoveMouse(100, 100);
  program.process.MoveMouse(200, 220);
  ASSERT_EQ(Count(program.process, "VerifyScreenSavePwd"), 1);
  // The refused move's position is recorded all the same.
  EXPECT_EQ(program.api.gLastMouseX, 200);
  EXPECT_EQ(program.api.gLastMouseY, 220);
  // From (200, 220), x changes only; from (300, 220), y changes only, so neither move asks.
  program.process.MoveMouse(300, 220);
  program.process.MoveMouse(300, 260);
  EXPECT_EQ(Count(program.process, "VerifyScreenSavePwd"), 1);
  EXPECT_FALSE(program.process.Ended());
}

// The password dialog runs a loop of its own; the slideshow goes on behind it.
TEST(InputWatch, TheSlideshowGoesOnBehindThePasswordDialog) {
  HeadlessDesktop desktop;
  desktop.SetRegistryDword(kDesktopKey, "ScreenSaveUsePassword", 1);
  desktop.password_answer = PasswordAnswer::kRefuse;
  Program program(desktop, "/s");
  program.Run();
  std::vector<std::int16_t> shown_behind;
  // Runs while the dialog is open: two advances inside it show pictures 1 and 2, and after the
  // refusal the next advance gives 3, so the slideshow did not restart.
  desktop.while_password_dialog = [&] {
    desktop.Advance(5000);
    shown_behind.push_back(program.api.frmSaver->mSlideIndex);
    desktop.Advance(5000);
    shown_behind.push_back(program.api.frmSaver->mSlideIndex);
  };
  program.process.PressKey('A');
  EXPECT_EQ(shown_behind, (std::vector<std::int16_t>{1, 2}));
  EXPECT_FALSE(program.process.Ended());
  EXPECT_EQ(desktop.cursor_display_count, -1);
  desktop.while_password_dialog = nullptr;
  desktop.Advance(5000);
  EXPECT_EQ(program.api.frmSaver->mSlideIndex, 3);
}

TEST(InputWatch, AVerifiedPasswordEndsTheSaver) {
  HeadlessDesktop desktop;
  desktop.SetRegistryDword(kDesktopKey, "ScreenSaveUsePassword", 1);
  // Without password_answer set, the desktop accepts, and one ask ends the saver.
  Program program(desktop, "/s");
  program.Run();
  program.process.PressMouse(10, 10);
  EXPECT_EQ(Count(program.process, "VerifyScreenSavePwd"), 1);
  ExpectEndedCleanly(program, desktop);
}

TEST(InputWatch, WithoutAPasswordCheckNoDialogIsShown) {
  HeadlessDesktop desktop;
  desktop.password_answer = PasswordAnswer::kRefuse;  // would refuse, if asked
  Program program(desktop, "/s");
  program.Run();
  program.process.PressKey('A');
  EXPECT_EQ(Count(program.process, "VerifyScreenSavePwd"), 0);
  ExpectEndedCleanly(program, desktop);
}

TEST(InputWatch, AnUnavailablePasswordServiceEndsWithTheRuntimesErrorAndTheSystemRestored) {
  HeadlessDesktop desktop;
  desktop.SetRegistryDword(kDesktopKey, "ScreenSaveUsePassword", 1);
  desktop.password_answer = PasswordAnswer::kUnavailable;
  Program program(desktop, "/s");
  program.Run();
  program.process.PressKey('A');
  EXPECT_TRUE(program.process.Ended());
  EXPECT_NE(program.process.ExitCode(), 0);
  ASSERT_EQ(program.process.Errors().size(), 1u);
  // The unavailable service surfaces as the runtime's library-not-found error, with a non-zero
  // exit code; the cursor, flag and window are still restored.
  EXPECT_EQ(program.process.Errors()[0].number, rt::err::kLibraryNotFound);
  EXPECT_FALSE(program.process.Errors()[0].timer_scheduled) << "the slideshow ticks behind it";
  EXPECT_EQ(desktop.cursor_display_count, 0);
  EXPECT_FALSE(desktop.screen_saver_running);
  EXPECT_EQ(desktop.TopLevelWindowTitled("ScreenSaver"), 0);
}

TEST(InputWatch, ASaverClosedFromOutsideRestoresTheCursorAndTheFlag) {
  struct Case {
    const char* name;
    std::function<void(Program&, HeadlessDesktop&)> close;
  };
  const Case cases[] = {
      {"close box", [](Program& p, HeadlessDesktop&) { p.process.CloseForm(*p.api.frmSaver); }},
      {"window destroyed",
       [](Program& p, HeadlessDesktop& d) { d.DestroyWindow(p.api.frmSaver->hWnd()); }},
      {"WM_CLOSE to the window",
       [](Program& p, HeadlessDesktop& d) {
         d.PostMessage(p.api.frmSaver->hWnd(), kWmClose);
         d.PumpMessages();
       }},
      // The form still shows: only the close message itself can end the program.
      {"WM_CLOSE to the hidden application window",
       [](Program& p, HeadlessDesktop& d) {
         d.PostMessage(p.process.ApplicationWindow(), kWmClose);
         d.PumpMessages();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDesktop desktop;
    // Starting at 1, the saver brings the count to -1; each way of closing must leave it at 0.
    desktop.cursor_display_count = 1;
    Program program(desktop, "/s");
    program.Run();
    EXPECT_EQ(desktop.cursor_display_count, -1);
    c.close(program, desktop);
    EXPECT_TRUE(program.process.Ended());
    EXPECT_TRUE(program.process.Errors().empty());
    EXPECT_EQ(desktop.cursor_display_count, 0);
    EXPECT_FALSE(desktop.screen_saver_running);
  }
}

TEST(InputWatch, NoInputEndsThePreview) {
  HeadlessDesktop desktop;
  rivo::Hwnd host = desktop.CreateWindow("Display Properties", {100, 100, 252, 212});
  // Preview inside the host window, named by its handle after "/p"; no input ends it, and the
  // saver never touches the cursor or the system setting.
  Program program(desktop, "/p " + std::to_string(host));
  program.Run();
  program.process.PressKey('A');
  program.process.MoveMouse(120, 120);
  program.process.MoveMouse(150, 150);
  program.process.PressMouse(150, 150);
  EXPECT_FALSE(program.process.Ended());
  EXPECT_EQ(Count(program.process, "ShowCursor"), 0);
  EXPECT_EQ(Count(program.process, "SystemParametersInfoA"), 0);
}

}  // namespace
}  // namespace rivo::testing
