// The password check through a password library of the tests' own: the slideshow behind its
// dialog, both answers, and a library planted beside the program, which is never loaded.
#include <string>

#include "saver_test.h"
#include "stand_in_password.h"
#include "test_windows.h"

namespace rivo::e2e {
namespace {

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH] = L"";
  GetSystemDirectoryW(folder, MAX_PATH);
  return folder;
}

bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The picture shown around a box in the middle of the screen.
bool ShowsAround(const Image& screen, int picture) {
  return MatchFraction(screen, Picture(picture), CentredPictureOrigin(screen), 8) >= 0.75;
}

// The message box titled `title` of the saver, once it is up and has the keyboard.
HWND WaitForBox(const SaverProcess& saver, const wchar_t* title) {
  HWND box = saver.WaitForWindow(title, kStartMs, L"#32770");
  if (box) WaitUntil([&] { return GetForegroundWindow() == box; }, kStartMs);
  return box;
}

// The stand-in is the system's password library for the length of a test.
class StandInPassword : public SaverTest {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    ASSERT_FALSE(StandInPasswordPath().empty()) << "name the stand-in with --stand-in-password=";
    installed_ = SystemFolder() + L"\\password.cpl";
    if (FileExists(installed_)) GTEST_SKIP() << "this system has a password library of its own";
    ASSERT_TRUE(CopyFileW(StandInPasswordPath().c_str(), installed_.c_str(), TRUE));
    copied_ = true;
    password_.SetDword(1);
  }
  void TearDown() override {
    SaverTest::TearDown();
    if (copied_) {
      EXPECT_TRUE(DeleteFileW(installed_.c_str()));
    }
  }

  std::wstring installed_;
  bool copied_ = false;
};

TEST_F(StandInPassword, TheSlideshowGoesOnBehindItsDialogWhoseAnswerDecides) {
  interval_.SetText(L"2");
  auto saver = StartFullScreen();
  PressKey('A');
  HWND box = WaitForBox(*saver, kStandInPasswordTitle);
  ASSERT_NE(box, nullptr) << "the password library's dialog did not come up";
  EXPECT_TRUE(CursorShowing()) << "the cursor is hidden under the password dialog";

  // The next picture comes while the dialog waits for its answer.
  Image screen = WaitForScreen([](const Image& s) { return ShowsAround(s, 1); }, kStartMs);
  EXPECT_TRUE(ShowsAround(screen, 1)) << "the picture did not change behind the dialog";
  EXPECT_TRUE(IsWindowVisible(box)) << "the dialog went away";

  // Cancel: back to the slideshow, the cursor hidden again.
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kEndMs)) << "the dialog is still up";
  EXPECT_TRUE(WaitUntil([] { return !CursorShowing(); }, kEndMs)) << "the cursor stays shown";
  PumpMessages(kSettleMs);
  EXPECT_TRUE(saver->Running());
  EXPECT_TRUE(SaverRunningFlag());

  // OK: the saver ends as without a password.
  PressKey('A');
  box = WaitForBox(*saver, kStandInPasswordTitle);
  ASSERT_NE(box, nullptr) << "the dialog did not come up again";
  PressKey(VK_RETURN);
  ExpectEndedCleanly(*saver);
}

// Another program taking the foreground asks for the password as a key does. The dialog that
// takes it back is the saver's own, and while it asks the saver neither ends nor asks again.
TEST_F(StandInPassword, AnotherProgramTakingTheForegroundAsksForIt) {
  auto saver = StartFullScreen();
  TopmostWindow other;
  other.TakeForeground();
  HWND box = WaitForBox(*saver, kStandInPasswordTitle);
  ASSERT_NE(box, nullptr) << "the password library's dialog did not come up";
  PumpMessages(kSettleMs);
  EXPECT_TRUE(saver->Running()) << "the saver ended behind its own dialog";

  // The other program again while the dialog asks: nothing more happens.
  other.TakeForeground();
  PumpMessages(kSettleMs);
  EXPECT_TRUE(saver->Running());
  EXPECT_EQ(TopLevelWindowsTitled(kStandInPasswordTitle).size(), 1u) << "it asked twice";

  // The user comes back to the dialog and cancels: the slideshow goes on.
  SetForegroundWindow(box);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == box; }, kStartMs));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kEndMs)) << "the dialog is still up";
  PumpMessages(kSettleMs);
  EXPECT_TRUE(saver->Running());

  // The other program once more, and the right password: the saver ends.
  HWND window = saver->FindWindowTitled(L"ScreenSaver");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }, kStartMs));
  other.TakeForeground();
  box = WaitForBox(*saver, kStandInPasswordTitle);
  ASSERT_NE(box, nullptr) << "the dialog did not come up again";
  PressKey(VK_RETURN);
  ExpectEndedCleanly(*saver);
}

// A copy of rivo.scr in a folder of its own, with a password.cpl beside it, as a downloads
// folder may hold one.
class PlantedLibrary : public SaverTest {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    ASSERT_FALSE(StandInPasswordPath().empty()) << "name the stand-in with --stand-in-password=";
    if (FileExists(SystemFolder() + L"\\password.cpl")) {
      GTEST_SKIP() << "this system has a password library of its own";
    }
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"rivo-planted-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    program_ = folder_ + L"\\rivo.scr";
    planted_ = folder_ + L"\\password.cpl";
    ASSERT_TRUE(CopyFileW(SaverPath().c_str(), program_.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(StandInPasswordPath().c_str(), planted_.c_str(), FALSE));
    password_.SetDword(1);
  }
  void TearDown() override {
    SaverTest::TearDown();
    DeleteFileW(planted_.c_str());
    DeleteFileW(program_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  std::wstring folder_, program_, planted_;
};

TEST_F(PlantedLibrary, IsNeverLoaded) {
  SaverProcess saver(program_, L"/s");
  HWND window = saver.WaitForWindow(L"ScreenSaver", kStartMs);
  ASSERT_NE(window, nullptr) << "no full-screen window";
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }, kStartMs));
  WaitForScreen([](const Image& s) { return PictureOnScreen(s) == 0; }, kStartMs);

  PressKey('A');
  // The system has no password library: the program says so, as it does without a planted one.
  HWND box = saver.WaitForWindow(L"Rivo", kStartMs, L"#32770");
  EXPECT_EQ(saver.FindWindowTitled(kStandInPasswordTitle, L"#32770"), nullptr)
      << "the library beside the program was loaded and asked";
  ASSERT_NE(box, nullptr) << "no error message";
  std::wstring message = MessageBoxText(box);
  for (wchar_t& ch : message) ch = towlower(ch);
  EXPECT_NE(message.find(L"password.cpl"), std::wstring::npos)
      << "the message does not name the missing library";

  PressKey(VK_RETURN);
  ASSERT_TRUE(saver.WaitForExit(kEndMs)) << "the saver did not end after its error";
  EXPECT_NE(saver.ExitCode(), 0u);
  EXPECT_TRUE(CursorShowing());
  EXPECT_FALSE(SaverRunningFlag());
}

}  // namespace
}  // namespace rivo::e2e
