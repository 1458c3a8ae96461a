// "/s" on a desktop of two monitors: 1024 x 768, the primary, and 800 x 600 to its right
// (RIVO_MONITORS). The slideshow keeps to the primary monitor; the other one is black while the
// saver runs, and what the user had there shows again afterwards.
#include <vector>

#include "saver_test.h"

namespace rivo::e2e {
namespace {

constexpr RECT kPrimary{0, 0, 1024, 768};
constexpr RECT kSecond{1024, 0, 1824, 600};
constexpr COLORREF kGreen = RGB(0, 200, 0);

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM list) {
  reinterpret_cast<std::vector<RECT>*>(list)->push_back(*rect);
  return TRUE;
}

std::vector<RECT> Monitors() {
  std::vector<RECT> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

// A green window of the test's own, standing for what the user has on the second monitor.
class GreenWindow {
 public:
  explicit GreenWindow(const RECT& at) {
    static const bool registered = [] {
      WNDCLASSW c{};
      c.lpfnWndProc = DefWindowProcW;
      c.hInstance = GetModuleHandleW(nullptr);
      c.hbrBackground = CreateSolidBrush(kGreen);
      c.lpszClassName = L"RivoTestGreen";
      return RegisterClassW(&c) != 0;
    }();
    (void)registered;
    hwnd_ = CreateWindowExW(0, L"RivoTestGreen", L"The user's window", WS_POPUP | WS_VISIBLE,
                            at.left, at.top, at.right - at.left, at.bottom - at.top, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    UpdateWindow(hwnd_);
  }
  ~GreenWindow() { DestroyWindow(hwnd_); }
  GreenWindow(const GreenWindow&) = delete;
  GreenWindow& operator=(const GreenWindow&) = delete;

  HWND Handle() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

// Share of the pixels of `area` that are the green window's colour.
double GreenFraction(const Image& area) {
  long green = 0, total = 0;
  for (int y = 0; y < area.height; y += 4) {
    for (int x = 0; x < area.width; x += 4) {
      const std::uint8_t* p = area.At(x, y);
      ++total;
      if (p[1] >= 180 && p[0] <= 30 && p[2] <= 30) ++green;
    }
  }
  return total ? static_cast<double>(green) / total : 0;
}

// Share of the pixels of `area` that are black.
double BlackFraction(const Image& area) {
  return BlackFractionOutside(area, RECT{0, 0, 0, 0});
}

class CoversOnTwoMonitors : public SaverTest {};

TEST_F(CoversOnTwoMonitors, TheSecondMonitorIsBlackWhileTheSaverRunsAndInputThereIsOverTheMargins) {
  std::vector<RECT> monitors = Monitors();
  ASSERT_EQ(monitors.size(), 2u) << "needs two monitors (RIVO_MONITORS=\"1024x768 800x600\")";
  ASSERT_TRUE(EqualRect(&monitors[0], &kPrimary) || EqualRect(&monitors[1], &kPrimary));

  GreenWindow user(RECT{kSecond.left + 100, 100, kSecond.left + 500, 400});
  RECT user_area{kSecond.left + 100, 100, kSecond.left + 500, 400};
  ASSERT_TRUE(WaitUntil([&] { return GreenFraction(CaptureScreen(user_area)) > 0.95; }, kStartMs))
      << "the test's own window does not show on the second monitor";

  auto saver = StartFullScreen();
  // Once the first picture is up, nothing of the desktop shows on the second monitor.
  Image second = CaptureScreen(kSecond);
  EXPECT_EQ(GreenFraction(second), 0.0) << "the user's window shows beside the saver";
  EXPECT_GE(BlackFraction(second), 0.999) << "the second monitor is not black";
  // The slideshow keeps to the primary monitor, as on a single one.
  HWND form = saver->FindWindowTitled(L"ScreenSaver");
  ASSERT_NE(form, nullptr);
  RECT at{};
  GetWindowRect(form, &at);
  EXPECT_TRUE(EqualRect(&at, &kPrimary));
  EXPECT_NE(GetWindowLongW(form, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "the saver is not topmost";
  EXPECT_EQ(PictureOnScreen(CaptureScreen()), 0);

  // The display changes (here: says so, with the same monitors): the covers follow.
  SendMessageTimeoutW(HWND_BROADCAST, WM_DISPLAYCHANGE, 24, MAKELPARAM(1024, 768), SMTO_NORMAL,
                      2000, nullptr);
  PumpMessages(kSettleMs);
  EXPECT_GE(BlackFraction(CaptureScreen(kSecond)), 0.999) << "not black after a display change";
  GetWindowRect(form, &at);
  EXPECT_TRUE(EqualRect(&at, &kPrimary));

  // Moves and a click over the second monitor are over the margins: the saver goes on.
  MoveMouse(kSecond.left + 200, 300);
  PumpMessages(300);
  MoveMouse(kSecond.left + 260, 350);
  PumpMessages(300);
  ClickMouse();
  PumpMessages(kSettleMs);
  EXPECT_TRUE(saver->Running()) << "input over the second monitor ended the saver";
  EXPECT_FALSE(CursorShowing());

  PressKey(VK_SPACE);
  ExpectEndedCleanly(*saver);
  EXPECT_TRUE(WaitUntil([&] { return GreenFraction(CaptureScreen(user_area)) > 0.95; }, kStartMs))
      << "the user's window does not show again";
}

}  // namespace
}  // namespace rivo::e2e
