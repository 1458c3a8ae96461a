// How the program ends from outside: the preview's host going away, a close or the end of the
// session on the full-screen saver, and the runtime's error when a password library is missing.
// Whatever the way, the cursor and the running flag are put back.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/runtime/values/runtime_error.h"
#include "platform/win32/password_library.h"
#include "platform/win32/screen_covers.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_process.h"
#include "slideshow/frm_saver.h"
#include "startup/saver_api.h"
#include "system_state.h"
#include "window_pixels.h"

namespace rivo::win32 {
namespace {

using testing::CursorCount;
using testing::SavedRegistryValue;
using testing::ScreenSaverRunning;

// A preview host of this process: a plain window that destroys itself on WM_USER.
HWND CreateHost(int width, int height) {
  static const bool registered = [] {
    WNDCLASSW c{};
    c.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_USER) {
        DestroyWindow(h);
        return 0;
      }
      return DefWindowProcW(h, m, w, l);
    };
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"RivoTestHost";
    return RegisterClassW(&c) != 0;
  }();
  (void)registered;
  // Borderless, like the display settings' preview area: its window is its client area.
  return CreateWindowExW(0, L"RivoTestHost", L"Preview host", WS_POPUP | WS_VISIBLE, 40, 40, width,
                         height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

TEST(Preview, LivesInsideTheHostAndEndsWhenTheHostGoesAway) {
  HWND host = CreateHost(152, 112);
  ASSERT_NE(host, nullptr);
  Win32Process process(GetModuleHandleW(nullptr),
                       "/p " + std::to_string(reinterpret_cast<std::intptr_t>(host)));
  SaverApi api(process.Runtime(), process);
  api.Run();
  ASSERT_FALSE(process.Runtime().Ended());
  HWND form = process.WindowOf(*api.frmSaver);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(GetAncestor(form, GA_PARENT), host);
  EXPECT_TRUE(GetWindowLongW(form, GWL_STYLE) & WS_CHILD);
  RECT client{};
  GetClientRect(form, &client);
  EXPECT_EQ(client.right, 152);
  EXPECT_EQ(client.bottom, 112);
  RECT in_host{};
  GetWindowRect(form, &in_host);
  MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&in_host), 2);
  EXPECT_EQ(in_host.left, 0);
  EXPECT_EQ(in_host.top, 0);
  // It shows preview 0 stretched over its whole area.
  UpdateWindow(form);
  int width = 0, height = 0;
  auto shown = testing::ClientPixels(form, width, height);
  EXPECT_EQ(shown, testing::ComposedPixels(*api.frmSaver, process.Runtime().Screen()));
  EXPECT_NE(shown[shown.size() / 2], 0u);

  PostMessageW(host, WM_USER, 0, 0);
  EXPECT_EQ(process.RunUntilEnded(), 0);
  EXPECT_FALSE(IsWindow(form));
  EXPECT_FALSE(IsWindow(process.ApplicationWindow()));
}

TEST(Preview, InputDoesNotEndIt) {
  HWND host = CreateHost(152, 112);
  Win32Process process(GetModuleHandleW(nullptr),
                       "/p " + std::to_string(reinterpret_cast<std::intptr_t>(host)));
  SaverApi api(process.Runtime(), process);
  api.Run();
  HWND form = process.WindowOf(*api.frmSaver);
  ASSERT_NE(form, nullptr);
  PostMessageW(form, WM_KEYDOWN, VK_SPACE, 0);
  PostMessageW(form, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  PostMessageW(form, WM_MOUSEMOVE, 0, MAKELPARAM(50, 60));
  PostMessageW(form, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60));
  PostMessageW(host, WM_USER, 0, 0);  // processed after the input
  EXPECT_EQ(process.RunUntilEnded(), 0);
  EXPECT_EQ(api.gMode, "P");
}

// The full-screen saver, without a password check unless a test asks for one.
class RunningSaver : public ::testing::Test {
 protected:
  void SetUp() override {
    password_.Remove();
    cursor_before_ = CursorCount();
  }
  void Start() {
    api_.Run();
    ASSERT_TRUE(api_.frmSaver);
    hwnd_ = process_.WindowOf(*api_.frmSaver);
    ASSERT_NE(hwnd_, nullptr);
    EXPECT_LT(CursorCount(), 0);
    if (auto running = ScreenSaverRunning()) {
      EXPECT_TRUE(*running);
    }
  }
  void TearDown() override {
    // A test that started from a system without a mouse puts the count back.
    while (CursorCount() < cursor_before_) ShowCursor(TRUE);
    while (CursorCount() > cursor_before_) ShowCursor(FALSE);
  }
  void ExpectSystemRestored() {
    EXPECT_GE(CursorCount(), 0) << "the cursor is left hidden";
    if (auto running = ScreenSaverRunning()) {
      EXPECT_FALSE(*running);
    }
    EXPECT_FALSE(IsWindow(hwnd_));
  }

  SavedRegistryValue password_{L"Control Panel\\desktop", L"ScreenSaveUsePassword"};
  int cursor_before_ = 0;
  Win32Process process_{GetModuleHandleW(nullptr), "/s"};
  SaverApi api_{process_.Runtime(), process_};
  HWND hwnd_ = nullptr;
};

TEST_F(RunningSaver, AKeyEndsItAndPutsTheSystemBack) {
  Start();
  PostMessageW(hwnd_, WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(process_.RunUntilEnded(), 0);
  ExpectSystemRestored();
}

TEST_F(RunningSaver, AMouseMoveAlongBothAxesEndsIt) {
  Start();
  PostMessageW(hwnd_, WM_MOUSEMOVE, 0, MAKELPARAM(300, 200));
  PostMessageW(hwnd_, WM_MOUSEMOVE, 0, MAKELPARAM(300, 230));  // one axis: goes on
  PostMessageW(hwnd_, WM_MOUSEMOVE, 0, MAKELPARAM(310, 240));  // both axes: ends
  EXPECT_EQ(process_.RunUntilEnded(), 0);
  ExpectSystemRestored();
}

TEST_F(RunningSaver, OnASystemWithoutAMouseAKeyLeavesTheCursorShown) {
  while (ShowCursor(FALSE) >= 0) {
  }
  ASSERT_EQ(CursorCount(), -1);
  Start();
  PostMessageW(hwnd_, WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(process_.RunUntilEnded(), 0);
  ExpectSystemRestored();
}

class SideButton : public RunningSaver, public ::testing::WithParamInterface<WORD> {};

TEST_P(SideButton, OverAPictureEndsIt) {
  Start();
  RECT client{};
  GetClientRect(hwnd_, &client);
  PostMessageW(hwnd_, WM_XBUTTONDOWN,
               MAKEWPARAM(GetParam() == XBUTTON1 ? MK_XBUTTON1 : MK_XBUTTON2, GetParam()),
               MAKELPARAM(client.right / 2, client.bottom / 2));
  EXPECT_EQ(process_.RunUntilEnded(), 0);
  ExpectSystemRestored();
}

INSTANTIATE_TEST_SUITE_P(BackAndForward, SideButton, ::testing::Values(XBUTTON1, XBUTTON2));

// Covers of a second monitor to the right of the primary one and a third below it: black,
// topmost, not owned by the form (which could then not be made topmost), and their input is
// input over the form's margins.
TEST_F(RunningSaver, CoversFollowTheMonitorsAndPassInputOnAsOverTheMargins) {
  Start();
  RECT primary{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT second{primary.right, 0, primary.right + 800, 600};
  RECT third{0, primary.bottom, 640, primary.bottom + 480};
  ScreenCovers covers(hwnd_);
  covers.Follow(primary, {primary, second});
  ASSERT_EQ(covers.Windows().size(), 1u);
  HWND cover = covers.Windows()[0];
  RECT at{};
  GetWindowRect(cover, &at);
  EXPECT_TRUE(EqualRect(&at, &second));
  EXPECT_TRUE(IsWindowVisible(cover));
  EXPECT_NE(GetWindow(cover, GW_OWNER), hwnd_);
  EXPECT_NE(GetWindowLongW(cover, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

  covers.Follow(primary, {second, primary, third});
  ASSERT_EQ(covers.Windows().size(), 2u);
  GetWindowRect(covers.Windows()[1], &at);
  EXPECT_TRUE(EqualRect(&at, &third));
  // A clone of the primary monitor gets no cover, which would hide the form.
  covers.Follow(primary, {primary, primary});
  EXPECT_TRUE(covers.Windows().empty());
  EXPECT_FALSE(IsWindow(cover));

  covers.Follow(primary, {primary, second});
  cover = covers.Windows().at(0);
  // Mouse moves and a click over the cover: the margins, where they end nothing. A key then
  // ends it, once those have been handled.
  PostMessageW(cover, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
  PostMessageW(cover, WM_MOUSEMOVE, 0, MAKELPARAM(150, 170));
  PostMessageW(cover, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 170));
  static HWND key_target;
  static bool running_before_key;
  key_target = cover;
  running_before_key = false;
  SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    running_before_key = FindWindowW(nullptr, L"ScreenSaver") != nullptr;
    PostMessageW(key_target, WM_KEYDOWN, 'A', 0);
  });
  EXPECT_EQ(process_.RunUntilEnded(), 0);
  // Over a picture, the click, or the second move that changes both coordinates, would have
  // ended it.
  EXPECT_TRUE(running_before_key) << "input over the cover ended the saver";
  ExpectSystemRestored();
  EXPECT_FALSE(IsWindow(cover));
}

// A decoder that decodes nothing: each picture fails when the window first draws it.
class FailingDecoder : public rt::PictureDecoder {
 public:
  rt::RgbaImage Decode(const rt::Picture&) override { throw rt::RuntimeError::InvalidPicture(); }
};

// Drawing is no event of the runtime's, but an error while drawing ends the program in the same
// way: one message, no tick or redraw behind it, the system put back.
TEST(DrawingSaver, AnErrorWhileDrawingShowsOneMessageAndEndsTheProgram) {
  SavedRegistryValue password(L"Control Panel\\desktop", L"ScreenSaveUsePassword");
  SavedRegistryValue interval(L"Software\\Rivo\\SEC_02", L"Max");
  password.Remove();
  interval.SetText(L"2");  // a tick every 2 s behind the message
  int cursor_before = CursorCount();
  FailingDecoder decoder;
  Win32Process process(GetModuleHandleW(nullptr), "/s", &decoder);
  SaverApi api(process.Runtime(), process);
  testing::MessageBoxWatcher box(L"Rivo", 5000);
  api.Run();
  HWND hwnd = api.frmSaver ? process.WindowOf(*api.frmSaver) : nullptr;

  EXPECT_EQ(process.RunUntilEnded(), 1);
  ASSERT_TRUE(box.Seen()) << "no error message";
  EXPECT_EQ(box.MostAtOnce(), 1) << "messages stacked";
  EXPECT_EQ(box.Text(), Widen(rt::RuntimeError::InvalidPicture().what()));
  if (auto running = box.RunningFlagWhileShown()) {
    EXPECT_FALSE(*running);
  }
  EXPECT_GE(CursorCount(), 0) << "the cursor is left hidden";
  EXPECT_FALSE(IsWindow(hwnd));
  while (CursorCount() < cursor_before) ShowCursor(TRUE);
  while (CursorCount() > cursor_before) ShowCursor(FALSE);
}

class ClosedFromOutside : public RunningSaver, public ::testing::WithParamInterface<UINT> {};

TEST_P(ClosedFromOutside, EndsWithTheCursorShownAndTheFlagCleared) {
  Start();
  PostMessageW(hwnd_, GetParam(), TRUE, 0);
  EXPECT_EQ(process_.RunUntilEnded(), 0);
  ExpectSystemRestored();
}

INSTANTIATE_TEST_SUITE_P(CloseAndEndSession, ClosedFromOutside,
                         ::testing::Values(WM_CLOSE, WM_ENDSESSION));

TEST_F(RunningSaver, EndOfSessionSentToTheProgramEndsItAndPutsTheSystemBack) {
  Start();
  PostMessageW(process_.ApplicationWindow(), WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(process_.RunUntilEnded(), 0);
  ExpectSystemRestored();
}

TEST_F(RunningSaver, MissingPasswordLibraryShowsTheErrorAfterPuttingTheSystemBack) {
  HMODULE present = LoadLibraryA("password.cpl");
  if (present) {
    FreeLibrary(present);
    GTEST_SKIP() << "this system has password.cpl";
  }
  password_.SetDword(1);
  Start();
  ASSERT_EQ(api_.gUsePassword, 1);
  testing::MessageBoxWatcher box(L"Rivo");
  PostMessageW(hwnd_, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(process_.RunUntilEnded(), 1);
  ASSERT_TRUE(box.Seen());
  EXPECT_EQ(box.Text(), Widen(rt::RuntimeError::LibraryNotFound("password.cpl").what()));
  if (auto running = box.RunningFlagWhileShown()) {
    EXPECT_FALSE(*running);
  }
  ExpectSystemRestored();
}

TEST(PasswordLibrary, MissingLibraryOrEntryPointRaisesTheRuntimeError) {
  struct Case {
    const char* library;
    const char* entry;
    int error;
  };
  const Case cases[] = {
      {"rivo-no-such-library.dll", "VerifyScreenSavePwd", rt::err::kLibraryNotFound},
      {"kernel32.dll", "VerifyScreenSavePwd", rt::err::kEntryPointNotFound},
  };
  for (const Case& c : cases) {
    try {
      PasswordLibrary library(c.library);
      library.Entry<void (*)()>(c.entry);
      ADD_FAILURE() << c.library << " " << c.entry << " raised nothing";
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.Number(), c.error) << c.library;
      EXPECT_NE(
          std::string(e.what()).find(c.error == rt::err::kLibraryNotFound ? c.library : c.entry),
          std::string::npos)
          << e.what();
    }
  }
  PasswordLibrary present("kernel32.dll");
  EXPECT_NE(present.Entry<void (*)()>("GetTickCount"), nullptr);
}

}  // namespace
}  // namespace rivo::win32
