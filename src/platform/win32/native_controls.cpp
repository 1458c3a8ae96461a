#include "platform/win32/native_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/forms/pixels.h"
#include "platform/runtime/images/compositor.h"
#include "platform/win32/common_controls.h"
#include "platform/win32/key_state.h"
#include "platform/win32/wide_text.h"

namespace rivo::win32 {

namespace {

// The natives' identifiers, in the order they are made; the default and cancel buttons carry the
// ones every Windows tool knows OK and Cancel by.
constexpr int kFirstId = 1000;

bool HasNative(const rt::Control& c) {
  switch (c.Kind()) {
    case rt::ControlKind::kHScrollBar:
    case rt::ControlKind::kTextBox:
    case rt::ControlKind::kCheckBox:
    case rt::ControlKind::kCommandButton:
    case rt::ControlKind::kFrame:
    case rt::ControlKind::kLabel:
      return true;
    default:
      return false;  // pictures and timers are the compositor's or nobody's to show
  }
}

bool ShownWithContainers(const rt::Control& c) {
  for (const rt::Control* p = &c; p != nullptr; p = p->Container()) {
    if (!p->Visible()) return false;
  }
  return true;
}

bool EnabledWithContainers(const rt::Control& c) {
  for (const rt::Control* p = &c; p != nullptr; p = p->Container()) {
    if (!p->Enabled()) return false;
  }
  return true;
}

// The runtime allows Min above Max (the thumb then runs from Max on the left); a native scroll
// bar wants its range ascending, so positions are mirrored for such a bar.
int NativePosition(const rt::HScrollBar& bar, int value) {
  return bar.Min() <= bar.Max() ? value : bar.Min() + bar.Max() - value;
}

std::int16_t ValueAt(const rt::HScrollBar& bar, int native_position) {
  int v = bar.Min() <= bar.Max() ? native_position : bar.Min() + bar.Max() - native_position;
  return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

std::wstring WindowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(std::max(n, 0)));
  return text;
}

void SetTextIfDifferent(HWND hwnd, const std::string& utf8) {
  std::wstring wanted = Widen(utf8);
  if (WindowText(hwnd) != wanted) SetWindowTextW(hwnd, wanted.c_str());
}

// A group box draws its frame and caption but not the area inside; the form window does not draw
// under it either (its children are clipped out of its painting). The group box fills that area
// with the form's background itself, around the controls that lie over it.
LRESULT CALLBACK GroupBoxProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                              DWORD_PTR data) {
  if (msg == WM_ERASEBKGND) {
    auto* brush = reinterpret_cast<HBRUSH*>(data);
    if (*brush) {
      RECT r{};
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wparam), &r, *brush);
      return 1;
    }
  } else if (msg == WM_NCDESTROY) {
    common_controls::RemoveSubclass(hwnd, GroupBoxProc, id);
  }
  return common_controls::DefSubclass(hwnd, msg, wparam, lparam);
}

}  // namespace

NativeControls::NativeControls(rt::Runtime& runtime, rt::Form& form, HWND window,
                               AccessibleNames& names)
    : runtime_(runtime), form_(form), window_(window), names_(names) {}

NativeControls::~NativeControls() {
  *alive_ = false;
  if (tooltip_ && IsWindow(tooltip_)) DestroyWindow(tooltip_);
  for (auto& [font, handle] : fonts_) DeleteObject(handle);
  if (tip_font_) DeleteObject(tip_font_);
  if (background_) DeleteObject(background_);
}

bool NativeControls::Wanted(const rt::Form& form) {
  return std::any_of(form.Controls().begin(), form.Controls().end(),
                     [](const auto& c) { return HasNative(*c); });
}

void NativeControls::CreateAll() {
  common_controls::Init(ICC_WIN95_CLASSES);

  // The runtime decides the tab order (the dialog keys reach it from PreTranslate), so the
  // natives' own order among their siblings does not matter.
  for (auto& c : form_.Controls()) {
    if (HasNative(*c)) Create(*c);
  }

  // A group box lies behind everything else and leaves its siblings alone, so the controls
  // inside it are never painted over.
  for (const Native& n : natives_) {
    if (n.control->Kind() == rt::ControlKind::kFrame) {
      SetWindowPos(n.hwnd, HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }
  for (const Native& n : natives_) {
    if (!n.control->ToolTipText().empty()) AddToolTip(n);
  }
  SyncDefaultButton();
  // As a dialog does: the focus rectangle shows when the user came by the keyboard (the last
  // input was a key), and stays hidden until a key is used when they came by the mouse.
  SendMessageW(window_, WM_CHANGEUISTATE,
               MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
}

std::string NativeControls::AccessibleName(const rt::Control& control) {
  const rt::Control* frame = control.Container();
  std::string name;
  if (frame && frame->Kind() == rt::ControlKind::kFrame) {
    name = static_cast<const rt::CaptionedControl*>(frame)->Caption();
  }
  // A label in the same container whose height overlaps the control's: its row.
  for (const auto& other : control.ParentForm().Controls()) {
    if (other->Kind() != rt::ControlKind::kLabel || other->Container() != frame) continue;
    bool same_row = other->Top() < control.Top() + control.Height() &&
                    control.Top() < other->Top() + other->Height();
    const std::string& caption = static_cast<const rt::CaptionedControl&>(*other).Caption();
    if (!same_row || caption.empty()) continue;
    name += name.empty() ? caption : ", " + caption;
  }
  return name;
}

void NativeControls::AddNameLabel(rt::Control& control) {
  std::string name = AccessibleName(control);
  if (name.empty()) return;
  // Visible, so that it counts, but of no size, so that nothing shows; made just before the
  // control, so that it lies right above it in the z-order; a child of the form window, which
  // takes it along when it goes.
  CreateWindowExW(0, L"STATIC", Widen(name).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                  0, 0, 0, 0, window_, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void NativeControls::Create(rt::Control& control) {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  DWORD ex_style = 0;
  const wchar_t* window_class = L"BUTTON";
  int id = kFirstId + static_cast<int>(natives_.size());
  switch (control.Kind()) {
    case rt::ControlKind::kCommandButton: {
      // The default button wears the default outline; SyncDefaultButton moves it with the focus.
      auto& button = static_cast<rt::CommandButton&>(control);
      style |= BS_NOTIFY | (button.Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      if (button.Default() && !FindId(IDOK)) id = IDOK;
      if (button.Cancel() && !FindId(IDCANCEL)) id = IDCANCEL;
      break;
    }
    case rt::ControlKind::kCheckBox:
      // Not an automatic check box: the runtime decides the value, the native shows it.
      style |= BS_NOTIFY | BS_3STATE;
      break;
    case rt::ControlKind::kFrame:
      style |= BS_GROUPBOX;
      break;
    case rt::ControlKind::kLabel:
      window_class = L"STATIC";
      style |= SS_LEFT;
      break;
    case rt::ControlKind::kTextBox:
      window_class = L"EDIT";
      style |= ES_LEFT | ES_AUTOHSCROLL;
      ex_style |= WS_EX_CLIENTEDGE;
      AddNameLabel(control);
      break;
    case rt::ControlKind::kHScrollBar:
      window_class = L"SCROLLBAR";
      style |= SBS_HORZ;
      AddNameLabel(control);
      break;
    default:
      return;
  }
  HWND hwnd = CreateWindowExW(ex_style, window_class, L"", style, 0, 0, 0, 0, window_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return;
  if (control.Kind() == rt::ControlKind::kTextBox ||
      control.Kind() == rt::ControlKind::kHScrollBar) {
    std::wstring name = Widen(AccessibleName(control));
    if (!name.empty()) {
      names_.Name(hwnd, name);
      // A scroll bar shows no text: its window text is only a name.
      if (control.Kind() == rt::ControlKind::kHScrollBar) SetWindowTextW(hwnd, name.c_str());
    }
  }
  if (control.Kind() == rt::ControlKind::kFrame) {
    Background();
    common_controls::SetSubclass(hwnd, GroupBoxProc, 1, reinterpret_cast<DWORD_PTR>(&background_));
  }
  natives_.push_back({&control, hwnd, id});
  const Native& n = natives_.back();
  Place(n);
  SyncState(n);
}

void NativeControls::Place(const Native& n) {
  auto [left, top, right, bottom] = rt::ControlRect(*n.control, runtime_.Screen());
  RECT now{};
  GetWindowRect(n.hwnd, &now);
  MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&now), 2);
  if (now.left == left && now.top == top && now.right == right && now.bottom == bottom) return;
  SetWindowPos(n.hwnd, nullptr, left, top, right - left, bottom - top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (tooltip_ && n.control->Kind() == rt::ControlKind::kFrame &&
      !n.control->ToolTipText().empty()) {
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = window_;
    ti.uId = static_cast<UINT_PTR>(n.id);
    ti.rect = {left, top, right, bottom};
    SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

void NativeControls::SyncState(const Native& n) {
  rt::Control& c = *n.control;
  HWND h = n.hwnd;
  HFONT font = FontFor(c.GetFont());
  if (reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)) != font) {
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  switch (c.Kind()) {
    case rt::ControlKind::kHScrollBar: {
      auto& bar = static_cast<rt::HScrollBar&>(c);
      SCROLLINFO want{};
      want.cbSize = sizeof want;
      want.fMask = SIF_RANGE | SIF_POS;
      want.nMin = std::min(bar.Min(), bar.Max());
      want.nMax = std::max(bar.Min(), bar.Max());
      // While the thumb is dragged the runtime keeps the old value; the thumb stays where the
      // user holds it.
      want.nPos = NativePosition(bar, bar.ThumbDragPosition().value_or(bar.Value()));
      SCROLLINFO have{};
      have.cbSize = sizeof have;
      have.fMask = SIF_RANGE | SIF_POS;
      GetScrollInfo(h, SB_CTL, &have);
      if (have.nMin != want.nMin || have.nMax != want.nMax || have.nPos != want.nPos) {
        SetScrollInfo(h, SB_CTL, &want, TRUE);
      }
      break;
    }
    case rt::ControlKind::kTextBox: {
      auto& box = static_cast<rt::TextBox&>(c);
      // Text set by the program is no edit by the user: EN_CHANGE is not passed on meanwhile.
      bool was_setting = setting_text_;
      setting_text_ = true;
      SetTextIfDifferent(h, box.Text());
      setting_text_ = was_setting;
      break;
    }
    case rt::ControlKind::kCheckBox: {
      auto& box = static_cast<rt::CheckBox&>(c);
      SetTextIfDifferent(h, box.Caption());
      if (SendMessageW(h, BM_GETCHECK, 0, 0) != box.Value()) {
        SendMessageW(h, BM_SETCHECK, static_cast<WPARAM>(box.Value()), 0);
      }
      break;
    }
    case rt::ControlKind::kCommandButton:
    case rt::ControlKind::kFrame:
    case rt::ControlKind::kLabel:
      SetTextIfDifferent(h, static_cast<rt::CaptionedControl&>(c).Caption());
      break;
    default:
      break;
  }
  bool enabled = EnabledWithContainers(c);
  if ((IsWindowEnabled(h) != FALSE) != enabled) EnableWindow(h, enabled ? TRUE : FALSE);
  bool shown = ShownWithContainers(c);
  if (((GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0) != shown) {
    ShowWindow(h, shown ? SW_SHOWNA : SW_HIDE);
  }
}

void NativeControls::Sync(rt::Control& control) {
  if (destroying_) return;
  if (control.IsContainer()) {
    // Moving, hiding or disabling a container does the same to what it holds.
    for (const Native& n : natives_) {
      Place(n);
      SyncState(n);
    }
  } else if (const Native* n = Find(control)) {
    Place(*n);
    SyncState(*n);
  }
  if (form_.ActiveControl() == &control) Focus(&control);
}

void NativeControls::Focus(rt::Control* control) {
  if (destroying_) return;
  const Native* n = control ? Find(*control) : nullptr;
  // Focus goes to a window only while its form is on screen; a hidden form would be activated.
  if (n && IsWindowVisible(window_) && IsWindowVisible(n->hwnd) && GetFocus() != n->hwnd) {
    SetFocus(n->hwnd);
  }
  SyncDefaultButton();
}

// The focused push button is the one Enter clicks and so wears the default frame; with the focus
// elsewhere the form's default button wears it.
void NativeControls::SyncDefaultButton() {
  rt::Control* focused = form_.ActiveControl();
  bool button_focused = focused && focused->Kind() == rt::ControlKind::kCommandButton;
  for (const Native& n : natives_) {
    if (n.control->Kind() != rt::ControlKind::kCommandButton) continue;
    bool is_default = button_focused ? n.control == focused
                                     : static_cast<rt::CommandButton*>(n.control)->Default();
    LONG style = GetWindowLongW(n.hwnd, GWL_STYLE);
    LONG type = is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((style & BS_TYPEMASK) == type) continue;
    SendMessageW(n.hwnd, BM_SETSTYLE, static_cast<WPARAM>((style & 0xFFFF & ~BS_TYPEMASK) | type),
                 TRUE);
  }
}

void NativeControls::FocusFromNative(HWND focused) {
  rt::Control* c = ControlOf(focused);
  if (c && c != form_.ActiveControl() && c->CanTakeFocus()) form_.SetFocus(c);
  SyncDefaultButton();
}

bool NativeControls::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (destroying_) return false;
  switch (msg) {
    case WM_DESTROY:
      // The children die after this; what they report on the way is no user action.
      destroying_ = true;
      for (const Native& n : natives_) {
        if (n.control->Kind() == rt::ControlKind::kTextBox ||
            n.control->Kind() == rt::ControlKind::kHScrollBar) {
          names_.Forget(n.hwnd);
        }
      }
      return false;
    case WM_COMMAND:
      result = 0;
      return OnCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
    case WM_HSCROLL:
      result = 0;
      return OnScroll(LOWORD(wparam), static_cast<std::int16_t>(HIWORD(wparam)),
                      reinterpret_cast<HWND>(lparam));
    case WM_SETFOCUS:
      // The form window was activated: the focus belongs on its focused control, as in a dialog.
      if (const Native* n = form_.ActiveControl() ? Find(*form_.ActiveControl()) : nullptr) {
        if (IsWindowVisible(n->hwnd)) {
          SetFocus(n->hwnd);
          result = 0;
          return true;
        }
      }
      return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Check box, label and group box stand on the form's own background colour.
      if (!ControlOf(reinterpret_cast<HWND>(lparam))) return false;
      auto dc = reinterpret_cast<HDC>(wparam);
      result = reinterpret_cast<LRESULT>(Background());
      SetBkColor(dc, background_colour_);
      bool enabled = IsWindowEnabled(reinterpret_cast<HWND>(lparam)) != FALSE;
      SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      return true;
    }
    case WM_CTLCOLOREDIT: {
      // The text box is a field to type in: the system's window colours, as in any dialog.
      if (!ControlOf(reinterpret_cast<HWND>(lparam))) return false;
      auto dc = reinterpret_cast<HDC>(wparam);
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      return true;
    }
    default:
      return false;
  }
}

// A notice from a button, check box or edit box: clicks, focus and edits by the user.
bool NativeControls::OnCommand(int id, int code, HWND from) {
  const Native* n = nullptr;
  for (const Native& each : natives_) {
    if (from != nullptr ? each.hwnd == from : each.id == id) n = &each;
  }
  if (!n) return false;
  rt::Control& c = *n->control;
  switch (code) {
    case BN_CLICKED:
    case BN_DOUBLECLICKED:  // the second click of a double click is a click all the same
      if (c.Kind() == rt::ControlKind::kCommandButton || c.Kind() == rt::ControlKind::kCheckBox) {
        runtime_.Click(c);
      }
      break;
    case BN_SETFOCUS:
    case EN_SETFOCUS:
      if (c.Kind() != rt::ControlKind::kFrame) FocusFromNative(n->hwnd);
      break;
    case EN_CHANGE:
      if (!setting_text_ && c.Kind() == rt::ControlKind::kTextBox) {
        runtime_.TextEdited(static_cast<rt::TextBox&>(c), Narrow(WindowText(n->hwnd)));
      }
      break;
    default:
      break;
  }
  return true;
}

// The user worked the scroll bar with the mouse. `position` is the thumb's as the message
// carries it: 16 bits, as the runtime's values are.
bool NativeControls::OnScroll(int code, int position, HWND from) {
  rt::Control* c = ControlOf(from);
  if (!c || c->Kind() != rt::ControlKind::kHScrollBar) return false;
  auto& bar = static_cast<rt::HScrollBar&>(*c);
  switch (code) {
    case SB_LINELEFT:
      runtime_.ScrollBarClicked(bar, rt::ScrollAction::kLineLeft);
      break;
    case SB_LINERIGHT:
      runtime_.ScrollBarClicked(bar, rt::ScrollAction::kLineRight);
      break;
    case SB_PAGELEFT:
      runtime_.ScrollBarClicked(bar, rt::ScrollAction::kPageLeft);
      break;
    case SB_PAGERIGHT:
      runtime_.ScrollBarClicked(bar, rt::ScrollAction::kPageRight);
      break;
    case SB_LEFT:
      runtime_.ScrollBarClicked(bar, rt::ScrollAction::kFirst);
      break;
    case SB_RIGHT:
      runtime_.ScrollBarClicked(bar, rt::ScrollAction::kLast);
      break;
    case SB_THUMBTRACK:
      // Scrolling in progress: the thumb follows the mouse, no Change yet.
      runtime_.ThumbDragged(bar, ValueAt(bar, position));
      break;
    case SB_THUMBPOSITION: {
      // The drag may unload the form and with it this object: `alive` says whether it is there.
      std::shared_ptr<bool> alive = alive_;
      runtime_.ThumbDragged(bar, ValueAt(bar, position));
      if (*alive && !runtime_.Ended()) runtime_.ThumbReleased(bar);
      break;
    }
    default:
      break;  // SB_ENDSCROLL: the value was settled by the step before
  }
  return true;
}

bool NativeControls::PreTranslate(MSG& msg) {
  if (destroying_ || natives_.empty() || msg.message != WM_KEYDOWN) return false;
  if (msg.hwnd != window_ && !IsChild(window_, msg.hwnd)) return false;
  // A scroll bar tells nobody that it took the focus: the runtime catches up here.
  if (msg.hwnd != window_) FocusFromNative(msg.hwnd);
  if (!IsDialogKey(msg.wParam)) return false;
  // Keyboard navigation shows the focus rectangle from here on, as in any dialog.
  SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  // The runtime moves the focus, clicks the button or steps the scroll bar, as it does for the
  // headless desktop's keys; the natives follow its state. The form may be gone afterwards.
  runtime_.KeyDown(form_, static_cast<std::int16_t>(msg.wParam & 0xFF), ShiftState());
  return true;
}

bool NativeControls::IsDialogKey(WPARAM key) const {
  switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
      return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      return form_.ActiveControl() && form_.ActiveControl()->Kind() == rt::ControlKind::kHScrollBar;
    default:
      return false;
  }
}

void NativeControls::SystemColorsChanged(UINT msg) {
  if (destroying_) return;
  Background();  // the group box erases with it
  // The common controls keep colours of their own; a top-level window passes the change on.
  if (msg == WM_SYSCOLORCHANGE) {
    for (const Native& n : natives_) SendMessageW(n.hwnd, msg, 0, 0);
    if (tooltip_) SendMessageW(tooltip_, msg, 0, 0);
  }
}

void NativeControls::DpiChanged() {
  if (destroying_) return;
  // The old fonts go once no control uses them any more.
  std::vector<std::pair<rt::Font, HFONT>> old_fonts;
  old_fonts.swap(fonts_);
  for (const Native& n : natives_) {
    Place(n);
    SyncState(n);
  }
  for (auto& [font, handle] : old_fonts) DeleteObject(handle);
}

HBRUSH NativeControls::Background() {
  std::uint32_t rgb = rt::BackColorRgb(form_.BackColor(), form_.Host().GetPlatform());
  COLORREF colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  if (!background_ || background_colour_ != colour) {
    HBRUSH old = background_;
    background_ = CreateSolidBrush(colour);
    background_colour_ = colour;
    if (old) DeleteObject(old);
  }
  return background_;
}

HFONT NativeControls::FontFor(const rt::Font& font) {
  for (auto& [f, handle] : fonts_) {
    if (f == font) return handle;
  }
  // Points to pixels at the screen's resolution, the one the positions are converted with: 9.75
  // points are -MulDiv(975, dpi, 7200). A face the system lacks is replaced by the font mapper
  // with one of the same character set.
  int height = -MulDiv(static_cast<int>(std::lround(font.size_pt * 100.0f)), DpiY(), 7200);
  std::wstring face = Widen(font.name);
  if (face.size() >= LF_FACESIZE) face.resize(LF_FACESIZE - 1);
  HFONT handle =
      CreateFontW(height, 0, 0, 0, font.weight, FALSE, FALSE, FALSE,
                  static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  fonts_.emplace_back(font, handle);
  return handle;
}

int NativeControls::DpiY() const {
  rt::ScreenInfo s = runtime_.Screen();
  return static_cast<int>(std::lround(1440.0 / s.TwipsPerPixelY));
}

void NativeControls::AddToolTip(const Native& n) {
  if (!tooltip_) {
    // Topmost like the dialogs it serves, and shown even while the form is not active.
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!tooltip_) return;
  }
  std::wstring text = Widen(n.control->ToolTipText());
  if (!tip_font_ &&
      std::any_of(text.begin(), text.end(), [](wchar_t ch) { return ch >= 0x3000; })) {
    // Japanese text in the tip: the system's tip font with the Japanese character set, so the
    // font mapper picks a face that has the glyphs where the usual one lacks them.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
      LOGFONTW lf = metrics.lfStatusFont;
      lf.lfCharSet = SHIFTJIS_CHARSET;
      wcscpy_s(lf.lfFaceName, L"MS UI Gothic");
      tip_font_ = CreateFontIndirectW(&lf);
      if (tip_font_) SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(tip_font_), FALSE);
    }
  }
  TTTOOLINFOW ti{};
  ti.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every version of the common controls
  ti.uFlags = TTF_SUBCLASS;
  ti.lpszText = text.data();
  bool lets_mouse_through =
      n.control->Kind() == rt::ControlKind::kFrame || n.control->Kind() == rt::ControlKind::kLabel;
  if (lets_mouse_through) {
    // A group box or label passes the mouse to the form window: the tip belongs to its area of
    // the form. Controls inside it have their own windows and so their own (or no) tip.
    ti.hwnd = window_;
    ti.uId = static_cast<UINT_PTR>(n.id);
    RECT r{};
    GetWindowRect(n.hwnd, &r);
    MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&r), 2);
    ti.rect = r;
  } else {
    ti.uFlags |= TTF_IDISHWND;
    ti.hwnd = window_;
    ti.uId = reinterpret_cast<UINT_PTR>(n.hwnd);
  }
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

const NativeControls::Native* NativeControls::Find(const rt::Control& control) const {
  for (const Native& n : natives_) {
    if (n.control == &control) return &n;
  }
  return nullptr;
}

const NativeControls::Native* NativeControls::FindId(int id) const {
  for (const Native& n : natives_) {
    if (n.id == id) return &n;
  }
  return nullptr;
}

HWND NativeControls::WindowOf(const rt::Control& control) const {
  const Native* n = Find(control);
  return n ? n->hwnd : nullptr;
}

rt::Control* NativeControls::ControlOf(HWND native) const {
  if (!native) return nullptr;
  for (const Native& n : natives_) {
    if (n.hwnd == native) return n.control;
  }
  return nullptr;
}

}  // namespace rivo::win32
