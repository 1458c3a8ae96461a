// Forms on real windows: styles and sizes, and what the window shows.

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "forms/frm_setting_layout.h"
#include "platform/win32/win32_process.h"
#include "slideshow/frm_saver.h"
#include "startup/saver_api.h"
#include "system_state.h"
#include "window_pixels.h"

namespace rivo::win32 {
namespace {

// The full-screen saver started with /s, its logo off so that the frame is known exactly.
class FullScreenSaver : public ::testing::Test {
 protected:
  void SetUp() override {
    logo_.SetText(L"0");
    password_.Remove();
    api_.Run();
    ASSERT_TRUE(api_.frmSaver);
    hwnd_ = process_.WindowOf(*api_.frmSaver);
    ASSERT_NE(hwnd_, nullptr);
  }
  void TearDown() override {
    // End it as a user would, so the cursor and the flag come back.
    if (!process_.Runtime().Ended()) {
      PostMessageW(hwnd_, WM_KEYDOWN, VK_SPACE, 0);
      process_.RunUntilEnded();
    }
  }

  testing::SavedRegistryValue logo_{L"Software\\Rivo\\CHK_02", L"Chk_1"};
  testing::SavedRegistryValue password_{L"Control Panel\\desktop", L"ScreenSaveUsePassword"};
  Win32Process process_{GetModuleHandleW(nullptr), "/s"};
  SaverApi api_{process_.Runtime(), process_};
  HWND hwnd_ = nullptr;
};

TEST_F(FullScreenSaver, IsABorderlessTopmostPopupOverTheWholeScreenOwnedByTheProgram) {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER));
  EXPECT_TRUE(style & WS_VISIBLE);
  EXPECT_TRUE(GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetWindow(hwnd_, GW_OWNER), process_.ApplicationWindow());
  wchar_t title[64] = {};
  GetWindowTextW(hwnd_, title, 64);
  EXPECT_STREQ(title, L"ScreenSaver");
}

TEST_F(FullScreenSaver, WindowShowsTheComposedFrame) {
  UpdateWindow(hwnd_);
  int width = 0, height = 0;
  std::vector<std::uint32_t> shown = testing::ClientPixels(hwnd_, width, height);
  std::vector<std::uint32_t> composed =
      testing::ComposedPixels(*api_.frmSaver, process_.Runtime().Screen());
  ASSERT_EQ(shown.size(), composed.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) differing += shown[i] != composed[i];
  EXPECT_EQ(differing, 0u) << "of " << shown.size() << " pixels";
  // Not a black screen: picture 0 shows.
  EXPECT_NE(shown[shown.size() / 2], 0u);
}

TEST_F(FullScreenSaver, ComposesOnChangeAndOnlyBlitsOnExpose) {
  UpdateWindow(hwnd_);
  int first = process_.Compositions(*api_.frmSaver);
  EXPECT_EQ(first, 1);

  // Uncovered again: painted from the frame already made.
  InvalidateRect(hwnd_, nullptr, FALSE);
  UpdateWindow(hwnd_);
  EXPECT_EQ(process_.Compositions(*api_.frmSaver), first);

  // A change: the next picture comes to the top; several changes, one composition.
  int width = 0, height = 0;
  std::vector<std::uint32_t> before = testing::ClientPixels(hwnd_, width, height);
  process_.Runtime().Deliver([&] {
    api_.frmSaver->picMain(0).ZOrder(1);
    api_.frmSaver->picMain(1).ZOrder(0);
  });
  UpdateWindow(hwnd_);
  EXPECT_EQ(process_.Compositions(*api_.frmSaver), first + 1);
  EXPECT_NE(testing::ClientPixels(hwnd_, width, height), before);
}

TEST(SettingsDialogWindow, HasAFixedDialogFrameAroundAClientOf2655By2220Twips) {
  Win32Process process(GetModuleHandleW(nullptr), "/c");
  auto form = std::make_shared<FrmSettingLayout>(process.Runtime());
  process.Runtime().Load(*form);
  HWND hwnd = process.WindowOf(*form);
  ASSERT_NE(hwnd, nullptr);

  rt::ScreenInfo screen = process.Runtime().Screen();
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, std::lround(2655 / screen.TwipsPerPixelX));
  EXPECT_EQ(client.bottom, std::lround(2220 / screen.TwipsPerPixelY));
  // The form's outer size is the real window's, frame and caption included.
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  EXPECT_EQ(outer.right - outer.left, std::lround(form->Width() / screen.TwipsPerPixelX));
  EXPECT_EQ(outer.bottom - outer.top, std::lround(form->Height() / screen.TwipsPerPixelY));

  LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_TRUE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
  EXPECT_EQ(GetWindow(hwnd, GW_OWNER), process.ApplicationWindow());
  EXPECT_FALSE(IsWindowVisible(hwnd));  // loaded, not shown yet
  process.Runtime().Unload(*form);
  EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
}  // namespace rivo::win32

namespace rivo::win32 {
namespace {

// What the shown settings dialog looked like, noted from inside its modal loop.
struct SeenDialog {
  bool found = false;
  bool visible = false;
  bool topmost = false;
  RECT rect{};
};
SeenDialog seen_dialog;

// The real process, noting where the cursor was each time the saver asked.
class CursorNotingProcess : public Win32Process {
 public:
  using Win32Process::Win32Process;
  std::int32_t GetCursorPos(Point& point) override {
    std::int32_t ok = Win32Process::GetCursorPos(point);
    if (ok) read.push_back(point);
    return ok;
  }
  std::vector<Point> read;
};

// Moves the cursor and waits (up to 30 s) until the system reports it there. Wine clamps
// SetCursorPos to the cursor area, which a fresh test process on a busy machine can find empty
// (GetClipCursor 0,0,0,0, seen to last over 30 s); the call still succeeds and leaves the cursor at
// 0,0. Releasing the clip sets the area back to the whole screen.
bool MoveCursorTo(POINT wanted) {
  for (int attempt = 0; attempt < 600; ++attempt) {
    POINT now{};
    if (SetCursorPos(wanted.x, wanted.y) && GetCursorPos(&now) && now.x == wanted.x &&
        now.y == wanted.y) {
      return true;
    }
    ClipCursor(nullptr);
    Sleep(50);
  }
  return false;
}

TEST(SettingsDialogWindow, IsShownTopmostAndTheCloseBoxEndsTheProgram) {
  testing::SavedRegistryValue max(L"Software\\Rivo\\SEC_02", L"Max");
  testing::SavedRegistryValue logo(L"Software\\Rivo\\CHK_02", L"Chk_1");
  max.Remove();
  logo.Remove();
  ASSERT_TRUE(MoveCursorTo({600, 400}));
  CursorNotingProcess process(GetModuleHandleW(nullptr), "/c");
  SaverApi api(process.Runtime(), process);
  seen_dialog = {};
  // Runs inside the dialog's modal loop, like another program looking at the screen.
  SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND dialog = FindWindowW(L"RivoForm", L"ScreenSaver");
    seen_dialog.found = dialog != nullptr;
    if (!dialog) return;
    seen_dialog.visible = IsWindowVisible(dialog);
    seen_dialog.topmost = (GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    GetWindowRect(dialog, &seen_dialog.rect);
    PostMessageW(dialog, WM_CLOSE, 0, 0);
  });
  api.Run();  // returns when the dialog is closed
  EXPECT_TRUE(process.Runtime().Ended());
  EXPECT_EQ(process.Runtime().ExitCode(), 0);
  ASSERT_TRUE(seen_dialog.found);
  EXPECT_TRUE(seen_dialog.visible);
  EXPECT_TRUE(seen_dialog.topmost);
  // Placed from the cursor as the saver read it at start: the window system may still move the
  // cursor afterwards, so where it is now proves nothing. Far enough from the screen's edges
  // that the offset is not hidden by keeping the dialog on the screen.
  ASSERT_EQ(process.read.size(), 1U);
  Point cursor = process.read.front();
  ASSERT_GE(cursor.x, 180);
  ASSERT_GE(cursor.y, 180);
  EXPECT_EQ(seen_dialog.rect.left, cursor.x - 180);
  EXPECT_EQ(seen_dialog.rect.top, cursor.y - 180);
  // Closing it stores nothing.
  DWORD size = 0;
  EXPECT_NE(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Rivo\\SEC_02", L"Max", RRF_RT_ANY, nullptr,
                         nullptr, &size),
            ERROR_SUCCESS);
}

}  // namespace
}  // namespace rivo::win32
