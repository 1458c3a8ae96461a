// The settings dialog's native controls on real windows: the runtime's frmSetting is loaded and
// shown by the Windows adapter, and the tests send the messages a user's actions produce.

#include "platform/win32/native_controls.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/win32_process.h"
#include "settings/frm_setting.h"
#include "startup/saver_api.h"
#include "window_pixels.h"

namespace rivo::win32 {
namespace {

void ForgetStoredSettings() {
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Rivo\\SEC_02");
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Rivo\\CHK_02");
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Rivo");
}

std::wstring TextOf(HWND hwnd) {
  wchar_t buffer[256] = {};
  GetWindowTextW(hwnd, buffer, 256);
  return buffer;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t buffer[64] = {};
  GetClassNameW(hwnd, buffer, 64);
  return buffer;
}

int ThumbOf(HWND bar) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_POS | SIF_RANGE;
  GetScrollInfo(bar, SB_CTL, &si);
  return si.nPos;
}

// The names given to windows for screen readers, kept here instead of by the system's service,
// which Wine has only as a stub.
class RecordedNames : public AccessibleNames {
 public:
  bool Name(HWND hwnd, const std::wstring& name) override {
    given[hwnd] = name;
    return true;
  }
  void Forget(HWND hwnd) override { given.erase(hwnd); }
  std::map<HWND, std::wstring> given;
};

// frmSetting shown (modeless, so that the test keeps the thread) by the Windows adapter, with the
// module state a stored interval of 5 and a logo switch of 1 give it.
class SettingsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetStoredSettings();
    Open();
  }

  void Open() {
    api_.gIntervalSec = 5;
    api_.gShowLogo = 1;
    form_ = std::make_shared<FrmSetting>(process_.Runtime(), api_);
    auto handler = form_->hscSec.Change;
    form_->hscSec.Change = [this, handler] {
      ++changes_;
      handler();
    };
    process_.Runtime().Load(*form_);
    process_.Runtime().Show(*form_, 0);
    ASSERT_NE(Controls(), nullptr);
    changes_ = 0;  // loading moved the scroll bar from its design value to the stored one
  }

  NativeControls* Controls() { return process_.ControlsOf(*form_); }
  HWND Window() { return process_.WindowOf(*form_); }
  HWND Native(const rt::Control& c) { return Controls()->WindowOf(c); }
  FrmSetting& Form() { return *form_; }

  void Scroll(int code, int position = 0) {
    SendMessageW(Window(), WM_HSCROLL, MAKEWPARAM(code, position),
                 reinterpret_cast<LPARAM>(Native(Form().hscSec)));
  }
  // A key pressed while `focus` has the focus, through the message loops' first step.
  void PressKey(HWND focus, WPARAM key) {
    MSG msg{};
    msg.hwnd = focus;
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    msg.lParam = 1;
    ASSERT_TRUE(Controls()->PreTranslate(msg));
  }
  std::optional<std::string> Stored(const char* section, const char* key) {
    return process_.ReadSetting("Rivo", section, key);
  }

  RecordedNames names_;
  Win32Process process_{GetModuleHandleW(nullptr), "/c", nullptr, &names_};
  SaverApi api_{process_.Runtime(), process_};
  std::shared_ptr<FrmSetting> form_;
  int changes_ = 0;
};

TEST_F(SettingsDialog, EachControlIsANativeWindowWhereTheLayoutPutsIt) {
  rt::ScreenInfo screen = process_.Runtime().Screen();
  auto px = [&](double twips, float tpp) { return static_cast<int>(std::lround(twips / tpp)); };
  struct Case {
    rt::Control* control;
    const wchar_t* window_class;
    const wchar_t* text;
    double left, top, width, height;  // twips in the form's client area
  };
  FrmSetting& f = Form();
  const Case cases[] = {
      {&f.chkLogo, L"Button", L"display with Logo", 135, 1350, 2445, 285},
      {&f.btnCancel, L"Button", L"Cancel", 1350, 1755, 1200, 375},
      {&f.btnOK, L"Button", L"OK", 90, 1755, 1200, 375},
      {&f.Frame1, L"Button", L"Image change timer", 90, 120, 2475, 1125},
      {&f.txtSec, L"Edit", L"5", 90 + 765, 120 + 675, 690, 330},
      {&f.hscSec, L"ScrollBar", L"Image change timer", 90 + 90, 120 + 315, 2280, 255},
      {&f.Label1, L"Static", L"Sec.", 90 + 1530, 120 + 765, 510, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control->Name());
    HWND h = Native(*c.control);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetParent(h), Window());
    EXPECT_EQ(_wcsicmp(ClassOf(h).c_str(), c.window_class), 0) << ClassOf(h).size();
    EXPECT_EQ(TextOf(h), c.text);
    EXPECT_TRUE(IsWindowVisible(h));
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(HWND_DESKTOP, Window(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, px(c.left, screen.TwipsPerPixelX));
    EXPECT_EQ(r.top, px(c.top, screen.TwipsPerPixelY));
    EXPECT_EQ(r.right - r.left, px(c.width, screen.TwipsPerPixelX));
    EXPECT_EQ(r.bottom - r.top, px(c.height, screen.TwipsPerPixelY));
  }
  LONG ok_style = GetWindowLongW(Native(f.btnOK), GWL_STYLE);
  LONG cancel_style = GetWindowLongW(Native(f.btnCancel), GWL_STYLE);
  EXPECT_EQ(ok_style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(cancel_style & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(GetDlgCtrlID(Native(f.btnOK)), IDOK);
  EXPECT_EQ(GetDlgCtrlID(Native(f.btnCancel)), IDCANCEL);
  EXPECT_EQ(GetWindowLongW(Native(f.Frame1), GWL_STYLE) & BS_TYPEMASK, BS_GROUPBOX);
}

TEST_F(SettingsDialog, FontsAreArialAndTheJapaneseFaceForTheSeconds) {
  int dpi = process_.Screen().dpi_y;
  int height = -MulDiv(975, dpi, 7200);  // 9.75 points
  struct Case {
    rt::Control* control;
    const wchar_t* face;
    int charset;
  };
  FrmSetting& f = Form();
  const Case cases[] = {
      {&f.txtSec, L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", SHIFTJIS_CHARSET},
      {&f.chkLogo, L"Arial", ANSI_CHARSET},
      {&f.btnOK, L"Arial", ANSI_CHARSET},
      {&f.Frame1, L"Arial", ANSI_CHARSET},
      {&f.Label1, L"Arial", ANSI_CHARSET},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control->Name());
    auto font = reinterpret_cast<HFONT>(SendMessageW(Native(*c.control), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW lf{};
    ASSERT_NE(GetObjectW(font, sizeof lf, &lf), 0);
    EXPECT_STREQ(lf.lfFaceName, c.face);
    EXPECT_EQ(lf.lfCharSet, c.charset);
    EXPECT_EQ(lf.lfHeight, height);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  }
}

TEST_F(SettingsDialog, ArrowTrackAndEndStepsChangeTheValueAndTheTextFollows) {
  struct Case {
    int code;
    int value;
  };
  const Case cases[] = {
      {SB_LINERIGHT, 6}, {SB_LINELEFT, 4}, {SB_PAGERIGHT, 15}, {SB_PAGELEFT, 2},  // 5 - 10: at Min
      {SB_RIGHT, 60},    {SB_LEFT, 2},
  };
  FrmSetting& f = Form();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    f.hscSec.SetValue(5);
    changes_ = 0;
    Scroll(c.code);
    EXPECT_EQ(f.hscSec.Value(), c.value);
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(f.txtSec.Text(), std::to_string(c.value));
    EXPECT_EQ(TextOf(Native(f.txtSec)), std::to_wstring(c.value));
    EXPECT_EQ(ThumbOf(Native(f.hscSec)), c.value);
    // The text the handler set is no edit by the user: the focus stays on the scroll bar.
    EXPECT_EQ(f.ActiveControl(), &f.hscSec);
  }
  // At the end of the range a step changes nothing and raises nothing.
  f.hscSec.SetValue(60);
  changes_ = 0;
  Scroll(SB_LINERIGHT);
  EXPECT_EQ(f.hscSec.Value(), 60);
  EXPECT_EQ(changes_, 0);
}

TEST_F(SettingsDialog, DraggingTheThumbRaisesNothingUntilItIsLetGo) {
  FrmSetting& f = Form();
  HWND bar = Native(f.hscSec);
  ASSERT_EQ(ThumbOf(bar), 5);
  Scroll(SB_THUMBTRACK, 30);
  Scroll(SB_THUMBTRACK, 41);
  EXPECT_EQ(f.hscSec.Value(), 5);
  EXPECT_EQ(changes_, 0);
  EXPECT_EQ(f.txtSec.Text(), "5");
  EXPECT_EQ(ThumbOf(bar), 41);  // the thumb is where the user holds it

  Scroll(SB_THUMBPOSITION, 41);
  Scroll(SB_ENDSCROLL);
  EXPECT_EQ(f.hscSec.Value(), 41);
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(f.txtSec.Text(), "41");
  EXPECT_EQ(TextOf(Native(f.txtSec)), L"41");
  EXPECT_EQ(ThumbOf(bar), 41);
}

TEST_F(SettingsDialog, KeysOnTheFocusedScrollBarStepIt) {
  FrmSetting& f = Form();
  HWND bar = Native(f.hscSec);
  SetFocus(bar);
  struct Case {
    WPARAM key;
    int value;
  };
  const Case cases[] = {{VK_RIGHT, 6}, {VK_NEXT, 16}, {VK_LEFT, 15},
                        {VK_PRIOR, 5}, {VK_END, 60},  {VK_HOME, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    PressKey(bar, c.key);
    EXPECT_EQ(f.hscSec.Value(), c.value);
    EXPECT_EQ(f.txtSec.Text(), std::to_string(c.value));
  }
}

TEST_F(SettingsDialog, TypingGoesIntoTheTextBoxButTheScrollBarIsWhatOkStores) {
  FrmSetting& f = Form();
  HWND edit = Native(f.txtSec);
  SetFocus(edit);
  EXPECT_EQ(f.ActiveControl(), &f.txtSec);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, WM_CHAR, L'4', 1);
  SendMessageW(edit, WM_CHAR, L'2', 1);
  EXPECT_EQ(f.txtSec.Text(), "42");
  EXPECT_EQ(f.hscSec.Value(), 5);
  EXPECT_EQ(changes_, 0);

  // The next change of the scroll bar replaces what was typed.
  Scroll(SB_LINERIGHT);
  EXPECT_EQ(TextOf(edit), L"6");

  SendMessageW(Native(f.btnOK), BM_CLICK, 0, 0);
  EXPECT_FALSE(f.Loaded());
  EXPECT_EQ(Stored("SEC_02", "Max"), "6");
  EXPECT_EQ(Stored("CHK_02", "Chk_1"), "1");
}

TEST_F(SettingsDialog, CheckBoxShowsTheValueAndAClickTogglesIt) {
  FrmSetting& f = Form();
  HWND box = Native(f.chkLogo);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(f.chkLogo.Value(), 0);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(f.ActiveControl(), &f.chkLogo);
  SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(f.chkLogo.Value(), 1);
  // A value set by the program shows too, greyed included.
  f.chkLogo.SetValue(2);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
}

TEST_F(SettingsDialog, FocusStartsOnOkAndFollowsTheRuntimeAndTheUser) {
  FrmSetting& f = Form();
  EXPECT_EQ(f.ActiveControl(), &f.btnOK);
  EXPECT_EQ(GetFocus(), Native(f.btnOK));

  // The program moves it: the native follows.
  f.SetFocus(&f.txtSec);
  EXPECT_EQ(GetFocus(), Native(f.txtSec));
  // The user moves it: the runtime follows, and a focused push button is the one Enter clicks.
  SetFocus(Native(f.btnCancel));
  EXPECT_EQ(f.ActiveControl(), &f.btnCancel);
  EXPECT_EQ(GetWindowLongW(Native(f.btnCancel), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongW(Native(f.btnOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
}

TEST_F(SettingsDialog, TabWalksTheControlsInTabOrder) {
  FrmSetting& f = Form();
  // The frame and the label take no focus.
  rt::Control* order[] = {&f.btnCancel, &f.hscSec, &f.txtSec, &f.chkLogo, &f.btnOK};
  for (rt::Control* next : order) {
    SCOPED_TRACE(next->Name());
    PressKey(GetFocus(), VK_TAB);
    EXPECT_EQ(GetFocus(), Native(*next));
    EXPECT_EQ(f.ActiveControl(), next);
  }
  EXPECT_TRUE(f.Loaded());
}

TEST_F(SettingsDialog, EnterAndEscAreTheDialogKeys) {
  struct Case {
    const char* what;
    WPARAM key;
    int focus;  // 0 OK, 1 Cancel, 2 the check box, 3 the scroll bar, 4 the text box
    bool stores;
  };
  const Case cases[] = {
      {"Enter right after opening", VK_RETURN, 0, true},
      {"Enter on the check box", VK_RETURN, 2, true},
      {"Enter on the scroll bar", VK_RETURN, 3, true},
      {"Enter in the text box", VK_RETURN, 4, true},
      {"Enter on Cancel", VK_RETURN, 1, false},
      {"Esc", VK_ESCAPE, 0, false},
      {"Esc in the text box", VK_ESCAPE, 4, false},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) {
      ForgetStoredSettings();
      Open();
    }
    first = false;
    FrmSetting& f = Form();
    rt::Control* focus[] = {&f.btnOK, &f.btnCancel, &f.chkLogo, &f.hscSec, &f.txtSec};
    SetFocus(Native(*focus[c.focus]));
    PressKey(GetFocus(), c.key);
    EXPECT_FALSE(f.Loaded());
    EXPECT_EQ(Stored("SEC_02", "Max"), c.stores ? std::optional<std::string>("5") : std::nullopt);
    EXPECT_EQ(Stored("CHK_02", "Chk_1"), c.stores ? std::optional<std::string>("1") : std::nullopt);
  }
}

TEST_F(SettingsDialog, ControlsWithoutACaptionAreNamedForScreenReaders) {
  FrmSetting& f = Form();
  struct Case {
    rt::Control* control;
    const wchar_t* name;
  };
  const Case cases[] = {
      {&f.txtSec, L"Image change timer, Sec."},  // the frame's caption and the unit beside it
      {&f.hscSec, L"Image change timer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control->Name());
    // A screen reader names the control after the label right before it in the z-order: one of
    // no size, which shows nothing. (Wine gives no accessible object to ask for the name.)
    HWND label = GetWindow(Native(*c.control), GW_HWNDPREV);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(_wcsicmp(ClassOf(label).c_str(), L"Static"), 0);
    EXPECT_EQ(TextOf(label), c.name);
    RECT r{};
    GetWindowRect(label, &r);
    EXPECT_TRUE(IsRectEmpty(&r));
    // The same name on the control itself, for the system's accessible objects and UI
    // Automation, which read it before the label.
    EXPECT_EQ(names_.given[Native(*c.control)], c.name);
  }
  EXPECT_EQ(names_.given.size(), std::size(cases)) << "names given to other controls";
  // The group box still lies under everything, so that its controls paint over it.
  EXPECT_EQ(GetWindow(Native(f.Frame1), GW_HWNDNEXT), nullptr);

  // The names go with the dialog.
  process_.Runtime().Unload(Form());
  EXPECT_TRUE(names_.given.empty());
}

TEST_F(SettingsDialog, FrameCarriesTheJapaneseToolTipOverItsArea) {
  FrmSetting& f = Form();
  HWND tips = Controls()->ToolTipWindow();
  ASSERT_NE(tips, nullptr);
  ASSERT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 1);
  wchar_t text[128] = {};
  TTTOOLINFOW ti{};
  ti.cbSize = TTTOOLINFOW_V2_SIZE;
  ti.lpszText = text;
  ASSERT_TRUE(SendMessageW(tips, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_STREQ(text,
               L"\u753B\u9762\u4E0A\u306B\u4E00\u5EA6\u306B\u8868\u793A\u3059\u308B"
               L"\u6570\u3092\u6307\u5B9A\u3057\u307E\u3059\u3002");

  // The tip answers where the mouse rests on the frame, not below it.
  RECT frame{};
  GetWindowRect(Native(f.Frame1), &frame);
  MapWindowPoints(HWND_DESKTOP, Window(), reinterpret_cast<POINT*>(&frame), 2);
  RECT check{};
  GetWindowRect(Native(f.chkLogo), &check);
  MapWindowPoints(HWND_DESKTOP, Window(), reinterpret_cast<POINT*>(&check), 2);
  struct Case {
    POINT at;
    bool hit;
  };
  const Case cases[] = {
      {{frame.left + 4, frame.bottom - 4}, true},
      {{frame.right - 4, frame.top + 4}, true},
      {{check.left + 4, check.top + 4}, false},
  };
  for (const Case& c : cases) {
    TTHITTESTINFOW hit{};
    hit.hwnd = Window();
    hit.pt = c.at;
    hit.ti.cbSize = TTTOOLINFOW_V2_SIZE;
    EXPECT_EQ(SendMessageW(tips, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit)) != 0, c.hit)
        << c.at.x << "," << c.at.y;
  }
}

// The system's colours that a high-contrast theme sets, for as long as the object lives.
class SystemColours {
 public:
  explicit SystemColours(const std::vector<std::pair<int, COLORREF>>& colours) {
    for (auto [index, colour] : colours) {
      indices_.push_back(index);
      wanted_.push_back(colour);
      before_.push_back(GetSysColor(index));
    }
    // Every top-level window is told (WM_SYSCOLORCHANGE), the form's included.
    SetSysColors(static_cast<int>(indices_.size()), indices_.data(), wanted_.data());
  }
  ~SystemColours() {
    SetSysColors(static_cast<int>(indices_.size()), indices_.data(), before_.data());
  }
  SystemColours(const SystemColours&) = delete;
  SystemColours& operator=(const SystemColours&) = delete;

 private:
  std::vector<int> indices_;
  std::vector<COLORREF> wanted_, before_;
};

void PaintNow(HWND hwnd) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

TEST_F(SettingsDialog, AHighContrastThemePaintsTheFaceAndTheTextInItsColours) {
  PaintNow(Window());  // in the colours of before
  // The black high-contrast palette, the text of a disabled control green.
  SystemColours black({{COLOR_BTNFACE, RGB(0, 0, 0)},
                       {COLOR_BTNTEXT, RGB(255, 255, 255)},
                       {COLOR_WINDOW, RGB(0, 0, 0)},
                       {COLOR_WINDOWTEXT, RGB(255, 255, 255)},
                       {COLOR_GRAYTEXT, RGB(63, 242, 63)}});
  PaintNow(Window());
  FrmSetting& f = Form();
  int width = 0, height = 0;
  // The form's face, left of the frame.
  EXPECT_EQ(testing::ClientPixels(Window(), width, height).at(2 * width + 2), 0x000000u);

  struct Case {
    rt::Control* control;
    int face_x, face_y;  // a point of the face, from the right and bottom edges
  };
  const Case cases[] = {
      {&f.Label1, 2, 2},
      {&f.chkLogo, 2, 4},  // right of the caption
      {&f.Frame1, -8, 8},  // inside, below the controls it holds
      {&f.txtSec, 4, 4},   // right of the text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control->Name());
    std::vector<std::uint32_t> pixels = testing::ClientPixels(Native(*c.control), width, height);
    ASSERT_FALSE(pixels.empty());
    int x = c.face_x < 0 ? -c.face_x : width - c.face_x;
    std::uint32_t face = pixels.at(static_cast<std::size_t>(height - c.face_y) * width + x);
    EXPECT_EQ(face, 0x000000u);
    // The text in white.
    std::uint32_t text = 0xFFFFFF;
    EXPECT_NE(std::find(pixels.begin(), pixels.end(), text), pixels.end())
        << "no text in the system's colour";
    // Most of it is face: nothing is left of the light one.
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), 0x000000u), std::ssize(pixels) / 2);
  }

  // A disabled label's text is the system's grey text.
  f.Label1.SetEnabled(false);
  PaintNow(Window());
  std::vector<std::uint32_t> pixels = testing::ClientPixels(Native(f.Label1), width, height);
  EXPECT_NE(std::find(pixels.begin(), pixels.end(), 0x3FF23Fu), pixels.end());
}

TEST_F(SettingsDialog, AMonitorOfTwiceTheDpiLaysTheDialogOutAtTwiceTheSize) {
  FrmSetting& f = Form();
  rt::Control* const controls[] = {&f.chkLogo, &f.btnCancel, &f.btnOK, &f.Frame1,
                                   &f.txtSec,  &f.hscSec,    &f.Label1};
  auto place = [&](const rt::Control& c) {
    RECT r{};
    GetWindowRect(Native(c), &r);
    MapWindowPoints(HWND_DESKTOP, Window(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  std::vector<RECT> before;
  for (const rt::Control* c : controls) before.push_back(place(*c));
  RECT window{};
  GetWindowRect(Window(), &window);
  // Where the system would put the window on a monitor of 192 dpi beside this one.
  RECT suggested{window.left + 40, window.top + 30,
                 window.left + 40 + 2 * (window.right - window.left),
                 window.top + 30 + 2 * (window.bottom - window.top)};
  SendMessageW(Window(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));

  EXPECT_EQ(process_.Runtime().Screen().TwipsPerPixelX, 7.5f);
  EXPECT_EQ(process_.Runtime().Screen().TwipsPerPixelY, 7.5f);
  RECT now{};
  GetWindowRect(Window(), &now);
  EXPECT_TRUE(EqualRect(&now, &suggested))
      << now.left << "," << now.top << " " << now.right << "," << now.bottom;
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    SCOPED_TRACE(controls[i]->Name());
    RECT r = place(*controls[i]);
    // Twips to pixels rounds to the nearest pixel at either size.
    EXPECT_NEAR(r.left, 2 * before[i].left, 1);
    EXPECT_NEAR(r.top, 2 * before[i].top, 1);
    EXPECT_NEAR(r.right - r.left, 2 * (before[i].right - before[i].left), 2);
    EXPECT_NEAR(r.bottom - r.top, 2 * (before[i].bottom - before[i].top), 2);
    auto font = reinterpret_cast<HFONT>(SendMessageW(Native(*controls[i]), WM_GETFONT, 0, 0));
    if (controls[i]->Kind() == rt::ControlKind::kHScrollBar) continue;  // shows no text
    LOGFONTW lf{};
    ASSERT_NE(GetObjectW(font, sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfHeight, -MulDiv(975, 192, 7200));  // 9.75 points at 192 dpi
  }
}

}  // namespace
}  // namespace rivo::win32
