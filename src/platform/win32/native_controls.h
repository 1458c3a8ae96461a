#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "platform/runtime/dispatch/runtime.h"
#include "platform/win32/accessible_names.h"

namespace rivo::win32 {

// The dialog controls of one form as native child windows of its form window: scroll bar, edit
// box, check box, push buttons, group box with its tooltip, and label. The runtime decides; the
// natives show its state (Sync) and turn what the user does to them into the runtime's calls,
// the same calls the headless desktop makes for its scripted user.
//
// The form window's procedure hands every message to HandleMessage first and returns `result`
// when it says so; the message loops hand every message to PreTranslate first, which hands the
// dialog keys (Tab, Shift+Tab, Enter, Esc, and the scroll-bar keys while a scroll bar has the
// focus) to the runtime, so that they do what they do on the headless desktop. What the natives
// show stays the system's: the default button's outline and the focus rectangle. The object must
// outlive the form window (it watches WM_DESTROY and ignores what the dying children report).
//
// A screen reader names a control that has no caption of its own (edit box, scroll bar) after the
// label just before it in the z-order. The group box lies at the bottom of the z-order, so that
// it paints under its controls; instead each such control gets a label of no size right before
// it, with the name a sighted user reads off the dialog (AccessibleName). The same name is given
// to the control itself through `names`, which the system's accessible objects and UI Automation
// read first, and a scroll bar carries it as its window text, which some readers take instead.
//
// Face, text and frames take the system's colours (a high-contrast theme's), and the fonts and
// places follow the DPI of the monitor the form is on.
class NativeControls {
 public:
  NativeControls(rt::Runtime& runtime, rt::Form& form, HWND window, AccessibleNames& names);
  ~NativeControls();
  NativeControls(const NativeControls&) = delete;
  NativeControls& operator=(const NativeControls&) = delete;

  // Whether a form has controls that are native windows, and so needs this object.
  static bool Wanted(const rt::Form& form);

  // Creates the natives in tab order; call once, after the form window exists.
  void CreateAll();
  // Mirrors a control's state on its native (from Platform::ControlChanged); controls without a
  // native are ignored.
  void Sync(rt::Control& control);
  bool HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result);
  // The system's colours changed (WM_SYSCOLORCHANGE, WM_THEMECHANGED): paints with the new ones.
  void SystemColorsChanged(UINT msg);
  // The runtime's screen has a new DPI: fonts and places again at its twips per pixel.
  void DpiChanged();
  bool PreTranslate(MSG& msg);
  // Gives the keyboard focus to the native of the runtime's focused control (after the form
  // window was shown or activated).
  void Focus(rt::Control* control);

  HWND WindowOf(const rt::Control& control) const;
  // The name a screen reader gives a control without a caption of its own: the caption of the
  // frame it stands in, and that of a label beside it in the same frame (the unit after a
  // value); empty when there is neither.
  static std::string AccessibleName(const rt::Control& control);
  rt::Control* ControlOf(HWND native) const;
  HWND ToolTipWindow() const { return tooltip_; }

 private:
  struct Native {
    rt::Control* control = nullptr;
    HWND hwnd = nullptr;
    int id = 0;
  };

  void Create(rt::Control& control);
  void Place(const Native& n);
  void SyncState(const Native& n);
  void SyncDefaultButton();
  void FocusFromNative(HWND focused);
  // The parts of HandleMessage: WM_COMMAND and WM_HSCROLL.
  bool OnCommand(int id, int code, HWND from);
  bool OnScroll(int code, int position, HWND from);
  // Whether the runtime decides what a key pressed in this form does.
  bool IsDialogKey(WPARAM key) const;
  HFONT FontFor(const rt::Font& font);
  // A brush of the form's background colour, for what stands on the form.
  HBRUSH Background();
  void AddToolTip(const Native& n);
  void AddNameLabel(rt::Control& control);
  const Native* Find(const rt::Control& control) const;
  const Native* FindId(int id) const;
  int DpiY() const;

  rt::Runtime& runtime_;
  rt::Form& form_;
  HWND window_;
  AccessibleNames& names_;
  std::vector<Native> natives_;
  std::vector<std::pair<rt::Font, HFONT>> fonts_;
  HWND tooltip_ = nullptr;
  HFONT tip_font_ = nullptr;
  HBRUSH background_ = nullptr;
  COLORREF background_colour_ = 0;
  bool setting_text_ = false;
  bool destroying_ = false;
  // Shared with the handlers on the stack, which must not touch a destroyed object.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rivo::win32
