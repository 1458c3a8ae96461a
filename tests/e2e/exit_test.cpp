// Ending the full-screen saver: which input ends it, which does not, and what it leaves behind.
#include <functional>
#include <string>
#include <vector>

#include "saver_test.h"
#include "test_windows.h"

namespace rivo::e2e {
namespace {

struct EndingInput {
  const char* name;
  std::function<void(POINT centre)> act;

  friend void PrintTo(const EndingInput& c, std::ostream* os) { *os << c.name; }
};

class EndsOn : public SaverTest, public testing::WithParamInterface<EndingInput> {};

TEST_P(EndsOn, Input) {
  auto saver = StartFullScreen();
  SIZE size = ScreenSize();
  GetParam().act(POINT{size.cx / 2, size.cy / 2});
  ExpectEndedCleanly(*saver);
}

INSTANTIATE_TEST_SUITE_P(
    User, EndsOn,
    testing::Values(EndingInput{"Key", [](POINT) { PressKey('A'); }},
                    EndingInput{"Escape", [](POINT) { PressKey(VK_ESCAPE); }},
                    EndingInput{"Click", [](POINT) { ClickMouse(); }},
                    EndingInput{"BackButton", [](POINT) { ClickSideButton(XBUTTON1); }},
                    EndingInput{"ForwardButton", [](POINT) { ClickSideButton(XBUTTON2); }},
                    // The first step may only be recorded; the second changes both coordinates.
                    EndingInput{"MoveChangingBothCoordinates",
                                [](POINT c) {
                                  MoveMouse(c.x + 20, c.y);
                                  PumpMessages(300);
                                  MoveMouse(c.x + 45, c.y + 25);
                                }}),
    ParamName());

class EndsOnInputOverTheLogo : public SaverTest {
 protected:
  // The centre of the logo on the screen, found from its pixels.
  POINT LogoCentre() {
    Image screen = CaptureScreen();
    auto logo = FindLogo(screen, Picture(0), CentredPictureOrigin(screen));
    EXPECT_TRUE(logo.has_value()) << "no logo on the screen";
    if (!logo) return POINT{-1, -1};
    return POINT{(logo->left + logo->right) / 2, (logo->top + logo->bottom) / 2};
  }
};

TEST_F(EndsOnInputOverTheLogo, AClick) {
  auto saver = StartFullScreen();
  POINT logo = LogoCentre();
  ASSERT_GE(logo.x, 0);
  // Reach the logo in two one-axis steps, so that no move on the way ends the saver.
  SIZE size = ScreenSize();
  MoveMouse(logo.x, size.cy / 2);
  PumpMessages(300);
  MoveMouse(logo.x, logo.y);
  PumpMessages(300);
  ASSERT_TRUE(saver->Running());
  ClickMouse();
  ExpectEndedCleanly(*saver);
}

TEST_F(EndsOnInputOverTheLogo, AMoveChangingBothCoordinates) {
  auto saver = StartFullScreen();
  POINT logo = LogoCentre();
  ASSERT_GE(logo.x, 0);
  // Onto the logo in one-axis steps; then one move over it that changes both coordinates.
  SIZE size = ScreenSize();
  MoveMouse(logo.x - 30, size.cy / 2);
  PumpMessages(300);
  MoveMouse(logo.x - 30, logo.y + 6);
  PumpMessages(300);
  ASSERT_TRUE(saver->Running());
  MoveMouse(logo.x + 10, logo.y);
  ExpectEndedCleanly(*saver);
}

// Closed by the system rather than by input (log-off, a task manager): the saver still puts
// the cursor and the running flag back.
class ClosedFromOutside : public SaverTest {};

TEST_F(ClosedFromOutside, PutsTheSystemBack) {
  auto saver = StartFullScreen();
  HWND window = saver->FindWindowTitled(L"ScreenSaver");
  ASSERT_NE(window, nullptr);
  PostMessageW(window, WM_CLOSE, 0, 0);
  ExpectEndedCleanly(*saver);
}

// Another program's topmost window takes the foreground and with it the keys: the saver ends,
// rather than go on covering the screen behind it.
class AnotherProgram : public SaverTest {};

TEST_F(AnotherProgram, TakingTheForegroundEndsTheSaver) {
  auto saver = StartFullScreen();
  TopmostWindow other;
  EXPECT_TRUE(other.TakeForeground()) << "the other window did not get the foreground";
  ExpectEndedCleanly(*saver);
}

void ExpectStillRunning(const SaverProcess& saver) {
  PumpMessages(kSettleMs);
  EXPECT_TRUE(saver.Running()) << "the saver ended";
  EXPECT_FALSE(TopLevelWindowsTitled(L"ScreenSaver").empty());
}

class KeepsRunning : public SaverTest {};
class KeepsRunningOn1600x1200 : public SaverTest {};

TEST_F(KeepsRunning, WhileTheMouseMovesAlongOneAxisAtATime) {
  auto saver = StartFullScreen();
  SIZE size = ScreenSize();
  POINT c{size.cx / 2, size.cy / 2};
  const POINT path[] = {{c.x + 20, c.y},
                        {c.x + 20, c.y + 20},
                        {c.x + 60, c.y + 20},
                        {c.x + 60, c.y - 30},
                        {c.x - 40, c.y - 30}};
  for (POINT p : path) {
    MoveMouse(p.x, p.y);
    ExpectStillRunning(*saver);
  }
  EXPECT_FALSE(CursorShowing());
  EXPECT_EQ(PictureOnScreen(CaptureScreen()), 0);

  PressKey(VK_SPACE);
  ExpectEndedCleanly(*saver);
}

TEST_F(KeepsRunningOn1600x1200, WhileTheMouseMovesAndClicksOverTheBlackMargin) {
  SIZE size = ScreenSize();
  ASSERT_TRUE(size.cx == 1600 && size.cy == 1200) << "needs a 1600x1200 screen (RIVO_SCREEN)";
  // The picture covers x 160..1439 and y 88..1111; start with the cursor off it.
  SetCursorPos(60, 600);
  auto saver = StartFullScreen();

  const POINT margin[] = {{80, 640}, {120, 700}, {140, 300}, {800, 40}, {1500, 1150}};
  for (POINT p : margin) {
    MoveMouse(p.x, p.y);
    ExpectStillRunning(*saver);
  }
  ClickMouse();
  ExpectStillRunning(*saver);

  PressKey(VK_SPACE);
  ExpectEndedCleanly(*saver);
}

class Password : public SaverTest {};

// The desktop asks for the saver's password, and the password library is not there (as under
// Wine): input reports that clearly, with the cursor and the system's flag already restored.
TEST_F(Password, LibraryMissingGivesAClearErrorAndRestoresTheSystem) {
  password_.SetDword(1);
  auto saver = StartFullScreen();
  PressKey('A');

  HWND box = saver->WaitForWindow(L"Rivo", kStartMs, L"#32770");
  ASSERT_NE(box, nullptr) << "no error message";
  std::wstring message = MessageBoxText(box);
  for (wchar_t& ch : message) ch = towlower(ch);
  EXPECT_NE(message.find(L"password.cpl"), std::wstring::npos)
      << "the message does not name the missing library";
  EXPECT_TRUE(CursorShowing()) << "the cursor is hidden under the error message";
  EXPECT_FALSE(SaverRunningFlag()) << "the running flag is still set under the error message";

  PressKey(VK_RETURN);
  ASSERT_TRUE(saver->WaitForExit(kEndMs)) << "the saver did not end after its error";
  EXPECT_NE(saver->ExitCode(), 0u);
  EXPECT_TRUE(TopLevelWindowsTitled(L"ScreenSaver").empty());
  EXPECT_TRUE(CursorShowing());
  EXPECT_FALSE(SaverRunningFlag());
}

}  // namespace
}  // namespace rivo::e2e
