/*
 * Sets the state each end-to-end test starts from and checks how saver runs end. Setup waits for
 * any earlier ScreenSaver window to go, removes the three settings values and centres the cursor.
 * Teardown kills saver processes that outlived their test and fails the test if there were any.
 * The helpers report most problems with EXPECT so a test keeps going, and use ASSERT only where
 * later checks need a window or an exit.
 */
#include "saver_test.h"

namespace rivo::e2e {

void SaverTest::SetUp() {
  ASSERT_TRUE(WaitUntil([] { return TopLevelWindowsTitled(L"ScreenSaver").empty(); }, kEndMs))
      << "a window titled ScreenSaver is already up";
  // Removing the values gives each test the defaults; the RegistryValue destructors restore what
  // was there before.
  interval_.Remove();
  logo_.Remove();
  password_.Remove();
  SIZE screen = ScreenSize();
  // On a 1024×768 screen this puts the cursor at 512,384.
  SetCursorPos(screen.cx / 2, screen.cy / 2);
}

void SaverTest::TearDown() {
  // Each SaverProcess ends its own run; anything still here escaped a test.
  bool clean = WaitUntil([] { return RunningSaverProcesses().empty(); }, kEndMs);
  for (DWORD id : RunningSaverProcesses()) {
    // A process that cannot be opened is skipped; each one that can be opened gets up to 5 s to
    // end after TerminateProcess.
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (process == nullptr) continue;
    TerminateProcess(process, 255);
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
  }
  EXPECT_TRUE(clean) << "rivo.scr was still running after the test";
}

std::unique_ptr<SaverProcess> SaverTest::StartFullScreen(const std::wstring& arguments) {
  auto saver = std::make_unique<SaverProcess>(arguments);
  HWND window = saver->WaitForWindow(L"ScreenSaver", kStartMs);
  EXPECT_NE(window, nullptr) << "no full-screen window";
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }, kStartMs))
      << "the saver's window is not the active window, so keys do not reach it";
  // Captures the screen every 100 ms until picture 0 is detected; the EXPECT after it reports on
  // the last capture if time ran out.
  Image screen = WaitForScreen([](const Image& s) { return PictureOnScreen(s) == 0; }, kStartMs);
  EXPECT_EQ(PictureOnScreen(screen), 0) << "picture 0 is not on the screen";
  return saver;
}

void SaverTest::ExpectFullScreenUntilEscape(const SaverProcess& saver) {
  HWND window = saver.WaitForWindow(L"ScreenSaver", kStartMs);
  ASSERT_NE(window, nullptr) << "no full-screen window";
  // A set caption bit means a captioned window, not the full-screen saver.
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & WS_CAPTION, 0) << "not the full-screen saver";
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }, kStartMs));
  PressKey(VK_ESCAPE);
  ExpectEndedCleanly(saver);
}

void SaverTest::ExpectEndedCleanly(const SaverProcess& saver) {
  // ASSERT, because without an exit the exit code would only read STILL_ACTIVE.
  ASSERT_TRUE(saver.WaitForExit(kEndMs)) << "the saver did not end";
  EXPECT_EQ(saver.ExitCode(), 0u);
  EXPECT_TRUE(TopLevelWindowsTitled(L"ScreenSaver").empty());
  EXPECT_TRUE(CursorShowing()) << "the cursor is still hidden";
  EXPECT_FALSE(SaverRunningFlag()) << "the system still counts a screen saver as running";
}

Image SaverTest::WaitForScreen(const std::function<bool(const Image&)>& done, DWORD ms) {
  Image screen;
  WaitUntil(
      [&] {
        // A fresh capture on each poll, so screen holds the last one seen even when ms runs out.
        screen = CaptureScreen();
        return done(screen);
      },
      ms, 100);
  return screen;
}

}  // namespace rivo::e2e
