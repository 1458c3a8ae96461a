// "/c" and no switch: the settings dialog, where it opens, and what its buttons store.
#include <windows.h>
// after windows.h
#include <oleacc.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "saver_test.h"

namespace rivo::e2e {
namespace {

// The dialog's interval box: its only edit control.
std::wstring IntervalText(HWND dialog) {
  HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
  if (edit == nullptr) {
    HWND frame = nullptr;
    while (edit == nullptr && (frame = FindWindowExW(dialog, frame, nullptr, nullptr)) != nullptr) {
      edit = FindWindowExW(frame, nullptr, L"Edit", nullptr);
    }
  }
  if (edit == nullptr) return L"<no edit box>";
  wchar_t text[64] = L"";
  SendMessageTimeoutW(edit, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                      nullptr);
  return text;
}

class SettingsDialog : public SaverTest {
 protected:
  // Waits for the dialog of `saver` to be up and active.
  HWND Open(SaverProcess& saver) {
    HWND dialog = saver.WaitForWindow(L"ScreenSaver", kStartMs);
    EXPECT_NE(dialog, nullptr) << "no settings dialog";
    if (dialog != nullptr) {
      EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }, kStartMs))
          << "the dialog is not the active window";
    }
    return dialog;
  }
};

// Where the common controls library loaded into `process` comes from, lower-cased; empty when
// none is loaded.
std::wstring CommonControlsPath(DWORD process) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
  if (snapshot == INVALID_HANDLE_VALUE) return L"";
  std::wstring path;
  MODULEENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szModule, L"comctl32.dll") == 0) path = entry.szExePath;
  }
  CloseHandle(snapshot);
  for (wchar_t& c : path) c = towlower(c);
  return path;
}

// The program loads its libraries from the system folder only; the common controls still come
// in version 6, which its manifest asks for.
TEST_F(SettingsDialog, UsesVersionSixOfTheCommonControls) {
  SaverProcess saver(L"/c");
  HWND dialog = Open(saver);
  ASSERT_NE(dialog, nullptr);
  // Version 6 lives in the side-by-side store, in a folder named after its version; the
  // system folder holds version 5.
  std::wstring path = CommonControlsPath(saver.Id());
  EXPECT_NE(path.find(L"\\winsxs\\"), std::wstring::npos) << std::string(path.begin(), path.end());
  EXPECT_NE(path.find(L"common-controls_6595b64144ccf1df_6.0."), std::wstring::npos)
      << std::string(path.begin(), path.end());
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(saver.WaitForExit(kEndMs)) << "the dialog's program kept running";
}

struct Placement {
  const char* name;
  const wchar_t* arguments;
  POINT cursor;
  // Where the dialog's top-left corner lands unless that puts it past the right or bottom screen
  // edge, where it then meets that edge.
  POINT expected;

  friend void PrintTo(const Placement& c, std::ostream* os) { *os << c.name; }
};

class SettingsDialogPlacement : public SettingsDialog,
                                public testing::WithParamInterface<Placement> {};

TEST_P(SettingsDialogPlacement, OpensAboveLeftOfTheCursorOnTheScreenTopmost) {
  const Placement& p = GetParam();
  SetCursorPos(p.cursor.x, p.cursor.y);
  SaverProcess saver(p.arguments);
  HWND dialog = Open(saver);
  ASSERT_NE(dialog, nullptr);

  RECT rect{};
  GetWindowRect(dialog, &rect);
  SIZE screen = ScreenSize();
  SIZE size{rect.right - rect.left, rect.bottom - rect.top};
  EXPECT_NEAR(rect.left, std::min(p.expected.x, screen.cx - size.cx), 1);
  EXPECT_NEAR(rect.top, std::min(p.expected.y, screen.cy - size.cy), 1);
  EXPECT_LE(rect.right, screen.cx);
  EXPECT_LE(rect.bottom, screen.cy);
  EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);

  // Esc closes it and stores nothing.
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(saver.WaitForExit(kEndMs)) << "the dialog's program kept running";
  EXPECT_EQ(saver.ExitCode(), 0u);
  EXPECT_FALSE(interval_.Exists());
  EXPECT_FALSE(logo_.Exists());
}

INSTANTIATE_TEST_SUITE_P(
    Cursor, SettingsDialogPlacement,
    testing::Values(Placement{"C", L"/c", {600, 400}, {420, 220}},
                    Placement{"NoSwitch", L"", {600, 400}, {420, 220}},
                    Placement{"NearTheTopLeft", L"/c", {100, 50}, {0, 0}},
                    Placement{"AtTheRightEdge", L"/c", {1023, 300}, {843, 120}},
                    Placement{"AtTheBottomRightCorner", L"/c", {1023, 767}, {843, 587}}),
    ParamName());

TEST_F(SettingsDialog, EnterStoresTheValuesShownAsText) {
  SaverProcess saver(L"/c");
  HWND dialog = Open(saver);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IntervalText(dialog), L"5");

  PressKey(VK_RETURN);
  ASSERT_TRUE(saver.WaitForExit(kEndMs)) << "the dialog's program kept running";
  EXPECT_EQ(saver.ExitCode(), 0u);
  EXPECT_EQ(interval_.Type(), static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(interval_.Text(), L"5");
  EXPECT_EQ(logo_.Type(), static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(logo_.Text(), L"1");
}

TEST_F(SettingsDialog, OkStoresAStoredIntervalAgain) {
  // Written with a leading zero, so that only a rewrite by the dialog gives the plain "12".
  interval_.SetText(L"012");
  logo_.SetText(L"0");
  SaverProcess saver(L"");
  HWND dialog = Open(saver);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IntervalText(dialog), L"12");

  PressKey(VK_RETURN);
  ASSERT_TRUE(saver.WaitForExit(kEndMs)) << "the dialog's program kept running";
  EXPECT_EQ(interval_.Text(), L"12");
  EXPECT_EQ(logo_.Text(), L"0");
}

// Finds the close box by asking the window what lies under each point of its title bar.
POINT CloseBox(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  for (int y = rect.top + 2; y < rect.top + 40; y += 2) {
    for (int x = rect.right - 2; x > rect.right - 60; x -= 2) {
      DWORD_PTR hit = 0;
      SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000, &hit);
      if (hit == HTCLOSE) return POINT{x, y};
    }
  }
  return POINT{-1, -1};
}

TEST_F(SettingsDialog, TheCloseBoxStoresNothing) {
  SaverProcess saver(L"/c");
  HWND dialog = Open(saver);
  ASSERT_NE(dialog, nullptr);
  POINT box = CloseBox(dialog);
  ASSERT_GE(box.x, 0) << "the dialog has no close box";

  MoveMouse(box.x, box.y);
  PumpMessages(200);
  ClickMouse();
  ASSERT_TRUE(saver.WaitForExit(kEndMs)) << "a click on the close box did not close the dialog";
  EXPECT_EQ(saver.ExitCode(), 0u);
  EXPECT_FALSE(interval_.Exists());
  EXPECT_FALSE(logo_.Exists());
}

// Values of a type the store does not read as text count as absent: the defaults apply.
class UnreadableSettings : public SettingsDialog {
 protected:
  void SetUp() override {
    SettingsDialog::SetUp();
    interval_.SetDword(7);
    logo_.SetBinary({0xff, 0x00, 0x13});
  }
};

TEST_F(UnreadableSettings, StillStartTheSaver) {
  auto saver = StartFullScreen();
  EXPECT_TRUE(saver->Running());
  PressKey(VK_SPACE);
  ExpectEndedCleanly(*saver);
}

TEST_F(UnreadableSettings, StillOpenTheDialogWithTheDefaults) {
  SaverProcess saver(L"/c");
  HWND dialog = Open(saver);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IntervalText(dialog), L"5");
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(saver.WaitForExit(kEndMs)) << "the dialog's program kept running";
  EXPECT_EQ(interval_.Type(), static_cast<DWORD>(REG_DWORD)) << "Esc changed the stored value";
}

// WCAG's relative luminance of an sRGB colour.
double Luminance(const std::uint8_t* bgra) {
  auto linear = [](std::uint8_t channel) {
    double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(bgra[2]) + 0.7152 * linear(bgra[1]) + 0.0722 * linear(bgra[0]);
}

double Contrast(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The WCAG contrast of a control's caption against its face, from the screen: the face is the
// colour most of its pixels have, the caption's the one that stands out most from it. The
// first `skip_left` pixels (a check box's square) do not count.
double CaptionContrast(HWND control, int skip_left) {
  RECT r{};
  GetWindowRect(control, &r);
  r.left += skip_left;
  Image image = CaptureScreen(r);
  std::map<std::uint32_t, int> counts;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.At(x, y);
      ++counts[static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16)];
    }
  }
  if (counts.empty()) return 0;
  auto face = std::max_element(counts.begin(), counts.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
  auto luminance = [](std::uint32_t colour) {
    const std::uint8_t bgra[4] = {static_cast<std::uint8_t>(colour),
                                  static_cast<std::uint8_t>(colour >> 8),
                                  static_cast<std::uint8_t>(colour >> 16), 255};
    return Luminance(bgra);
  };
  double face_luminance = luminance(face->first), best = 1;
  for (const auto& [colour, count] : counts) {
    best = std::max(best, Contrast(face_luminance, luminance(colour)));
  }
  return best;
}

// The system's colours of a black high-contrast theme, as the prefix's registry keeps them for
// the programs that start.
class HighContrastDialog : public SettingsDialog {
 protected:
  RegistryValue face_{L"Control Panel\\Colors", L"ButtonFace"};
  RegistryValue text_{L"Control Panel\\Colors", L"ButtonText"};
  RegistryValue window_{L"Control Panel\\Colors", L"Window"};
  RegistryValue window_text_{L"Control Panel\\Colors", L"WindowText"};
  RegistryValue gray_text_{L"Control Panel\\Colors", L"GrayText"};

  void SetUp() override {
    SettingsDialog::SetUp();
    face_.SetText(L"0 0 0");
    text_.SetText(L"255 255 255");
    window_.SetText(L"0 0 0");
    window_text_.SetText(L"255 255 255");
    gray_text_.SetText(L"63 242 63");
  }
};

TEST_F(HighContrastDialog, LabelAndCheckBoxCaptionsStandOutFromTheirFace) {
  SaverProcess saver(L"/c");
  HWND dialog = Open(saver);
  ASSERT_NE(dialog, nullptr);
  HWND unit = FindWindowExW(dialog, nullptr, L"Static", L"Sec.");
  HWND check = FindWindowExW(dialog, nullptr, L"Button", L"display with Logo");
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(check, nullptr);
  // WCAG's least contrast for text of this size; checked once the dialog is drawn.
  constexpr double kReadable = 4.5;
  int square = GetSystemMetrics(SM_CXMENUCHECK) + 4;
  double unit_contrast = 0, check_contrast = 0;
  WaitUntil(
      [&] {
        unit_contrast = CaptionContrast(unit, 0);
        check_contrast = CaptionContrast(check, square);
        return unit_contrast >= kReadable && check_contrast >= kReadable;
      },
      5000);
  EXPECT_GE(unit_contrast, kReadable) << "Sec.";
  EXPECT_GE(check_contrast, kReadable) << "display with Logo";
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(saver.WaitForExit(kEndMs)) << "the dialog's program kept running";
}

// What a Microsoft Active Accessibility client reads as a window's name, or "<none>".
std::wstring AccessibleNameOf(HWND hwnd) {
  // IAccessible's identifier spelt out: the import library's symbol does not reach across
  // processes under Wine.
  constexpr IID kIAccessible = {
      0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
  IAccessible* accessible = nullptr;
  if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), kIAccessible,
                                        reinterpret_cast<void**>(&accessible))) ||
      accessible == nullptr) {
    return L"<none>";
  }
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::wstring result = L"<none>";
  if (SUCCEEDED(accessible->get_accName(self, &name)) && name != nullptr) result = name;
  SysFreeString(name);
  accessible->Release();
  return result;
}

TEST_F(SettingsDialog, AScreenReaderNamesTheTextBoxAndTheScrollBar) {
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  SaverProcess saver(L"/c");
  HWND dialog = Open(saver);
  ASSERT_NE(dialog, nullptr);
  struct Case {
    const wchar_t* window_class;
    const wchar_t* name;
  };
  const Case cases[] = {
      {L"Edit", L"Image change timer, Sec."},  // the frame's caption and the unit beside it
      {L"ScrollBar", L"Image change timer"},
  };
  for (const Case& c : cases) {
    HWND control = FindWindowExW(dialog, nullptr, c.window_class, nullptr);
    ASSERT_NE(control, nullptr) << "no " << testing::PrintToString(std::wstring(c.window_class));
    EXPECT_EQ(AccessibleNameOf(control), c.name);
  }
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(saver.WaitForExit(kEndMs)) << "the dialog's program kept running";
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace
}  // namespace rivo::e2e
