// The windows of forms: their styles and geometry, painting, and the messages that become the
// runtime's events.
#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "platform/runtime/forms/controls.h"
#include "platform/runtime/forms/pixels.h"
#include "platform/runtime/forms/window_frame.h"
#include "platform/runtime/values/runtime_error.h"
#include "platform/win32/handles.h"
#include "platform/win32/key_state.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/window_dpi.h"

namespace rivo::win32 {

namespace {

constexpr const wchar_t* kFormClass = L"RivoForm";

// Posted to a full-screen form's window when another program took the foreground, so that the
// saver ends once the system has finished moving the activation.
constexpr UINT kActivationLost = WM_APP + 1;

// The runtime names the styles with the system's values.
static_assert(rt::kWsClipSiblings == WS_CLIPSIBLINGS && rt::kWsClipChildren == WS_CLIPCHILDREN &&
              rt::kWsCaption == WS_CAPTION && rt::kWsSysMenu == WS_SYSMENU &&
              rt::kWsMinimizeBox == WS_MINIMIZEBOX && rt::kWsMaximizeBox == WS_MAXIMIZEBOX);
static_assert(rt::kWsExDlgModalFrame == WS_EX_DLGMODALFRAME &&
              rt::kWsExWindowEdge == WS_EX_WINDOWEDGE &&
              rt::kWsExControlParent == WS_EX_CONTROLPARENT);

DWORD Bits(std::int32_t style) {
  return static_cast<DWORD>(style);
}

// Puts a composed frame at the window's top-left corner with one blit. The compositor works in
// the decoder's B, G, R, A order, the layout a 32-bit device-independent bitmap wants, so the
// frame goes out as it is.
void Blit(HDC dc, const rt::RgbaImage& frame) {
  const int width = frame.width, height = frame.height;
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                    static_cast<UINT>(height), frame.pixels.data(), &info, DIB_RGB_COLORS);
}

// The Button argument of mouse events: 1 left, 2 right, 4 middle, and the side buttons (back and
// forward) as the next two bits.
constexpr std::int16_t kButtonX1 = 8;
constexpr std::int16_t kButtonX2 = 16;

std::int16_t ButtonsHeld(WPARAM wparam) {
  std::int16_t buttons = 0;
  if (wparam & MK_LBUTTON) buttons |= 1;
  if (wparam & MK_RBUTTON) buttons |= 2;
  if (wparam & MK_MBUTTON) buttons |= 4;
  if (wparam & MK_XBUTTON1) buttons |= kButtonX1;
  if (wparam & MK_XBUTTON2) buttons |= kButtonX2;
  return buttons;
}

bool Showing(const rt::Control& c) {
  return c.Visible() && c.Width() > 0 && c.Height() > 0;
}

// What a form shows in front when it first appears: the picture of its frontmost showing picture
// box that has one, then the pictures of the images on that box (a logo), each once. Their
// decodes can start before the window is up.
std::vector<rt::PictureRef> FrontPictures(const rt::Form& form) {
  std::vector<rt::PictureRef> pictures;
  for (const rt::Control* c : form.Children().FrontToBack()) {
    const auto* box = rt::As<rt::PictureBox>(c);
    if (!box || !Showing(*box) || !box->Picture()) continue;
    pictures.push_back(box->Picture());
    for (const rt::Control* child : box->Children().FrontToBack()) {
      const auto* image = rt::As<rt::Image>(child);
      if (!image || !Showing(*image) || !image->Picture() || image->Stretch()) continue;
      if (std::find(pictures.begin(), pictures.end(), image->Picture()) == pictures.end()) {
        pictures.push_back(image->Picture());
      }
    }
    break;
  }
  return pictures;
}

bool IsChildWindow(HWND hwnd) {
  return (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0;
}

}  // namespace

Win32Process::FormWindow* Win32Process::Find(HWND hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

Win32Process::FormWindow* Win32Process::Find(const rt::Form& form) const {
  FormWindow* w = Find(ToHwnd(form.hWnd()));
  return w && w->form == &form ? w : nullptr;
}

Win32Process::FormWindow* Win32Process::FormOfMessage(HWND hwnd) const {
  for (HWND h = hwnd; h != nullptr; h = GetAncestor(h, GA_PARENT)) {
    if (FormWindow* w = Find(h)) return w;
  }
  return nullptr;
}

HWND Win32Process::WindowOf(const rt::Form& form) const {
  FormWindow* w = Find(form);
  return w ? w->hwnd : nullptr;
}

std::vector<HWND> Win32Process::CoversOf(const rt::Form& form) const {
  FormWindow* w = Find(form);
  return w && w->covers ? w->covers->Windows() : std::vector<HWND>{};
}

NativeControls* Win32Process::ControlsOf(const rt::Form& form) const {
  FormWindow* w = Find(form);
  return w ? w->controls.get() : nullptr;
}

int Win32Process::Compositions(const rt::Form& form) const {
  FormWindow* w = Find(form);
  return w ? w->frame.Compositions() : 0;
}

rt::FrameSizePx Win32Process::FrameSize(const rt::Form& form) {
  if (form.GetBorderStyle() == rt::BorderStyle::kNone) return {};
  rt::WindowStyles s = rt::FormWindowStyles(form);
  // The system draws a window's frame at the DPI of its monitor.
  UINT dpi = DpiOfWindow(WindowOf(form), static_cast<UINT>(Screen().dpi_y));
  RECT r = FrameAtDpi(Bits(s.style), Bits(s.ex_style), dpi);
  return {r.right - r.left, r.bottom - r.top};
}

Hwnd Win32Process::CreateFormWindow(rt::Form& form) {
  // What the form will show first starts decoding now, before anything of the window system, whose
  // start-up (the first window of the program is this form's owner) takes a while; changes before
  // the form appears may name other pictures (see SyncFormWindow and ControlChanged).
  decoder_.Prefetch(FrontPictures(form));
  HWND owner = ApplicationWindow();

  static const bool registered = [this] {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = FormProc;
    c.hInstance = instance_;
    c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // The program's icon, resource 1, serves every form.
    c.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    c.lpszClassName = kFormClass;
    return RegisterClassExW(&c) != 0;
  }();
  (void)registered;

  rt::WindowStyles s = rt::FormWindowStyles(form);
  rt::PixelRect r = rt::FormWindowRect(form, runtime_.Screen());
  auto window = std::make_unique<FormWindow>(form, decoder_);
  FormWindow& w = *window;
  // Created hidden, owned by the application window.
  HWND hwnd =
      CreateWindowExW(Bits(s.ex_style), kFormClass, Widen(form.Caption()).c_str(), Bits(s.style),
                      r.left, r.top, r.Width(), r.Height(), owner, nullptr, instance_, this);
  if (!hwnd) throw rt::RuntimeError::InvalidProcedureCall();
  w.hwnd = hwnd;
  w.caption = form.Caption();
  windows_[hwnd] = std::move(window);
  // The native controls are made when the form is first shown: a window that already owns a
  // topmost popup (the tooltip) cannot be made topmost on every system, and the form's load
  // handler may want that.
  if (NativeControls::Wanted(form)) {
    w.controls = std::make_unique<NativeControls>(runtime_, form, hwnd,
                                                  names_ ? *names_ : SystemAccessibleNames());
  }
  return FromHwnd(hwnd);
}

void Win32Process::DestroyFormWindow(rt::Form& form) {
  FormWindow* w = Find(form);
  if (!w) return;
  w->form = nullptr;       // the form may go before its window's last message
  if (w->closing) return;  // being destroyed from outside already
  w->closing = true;
  DestroyWindow(w->hwnd);  // WM_NCDESTROY lets go of the record
}

void Win32Process::SyncFormWindow(rt::Form& form) {
  FormWindow* w = Find(form);
  if (!w || w->closing) return;
  if (form.Caption() != w->caption) {
    w->caption = form.Caption();
    SetWindowTextW(w->hwnd, Widen(w->caption).c_str());
  }
  PlaceWindow(*w, form);
  if (!w->appeared) decoder_.Prefetch(FrontPictures(form));
  ShowAsForm(*w, form);
}

// Left and Top count from the screen, or from the parent's client area once the form has become
// a child window.
void Win32Process::PlaceWindow(FormWindow& w, const rt::Form& form) {
  HWND hwnd = w.hwnd;
  rt::PixelRect r = rt::FormWindowRect(form, runtime_.Screen());
  RECT wanted{r.left, r.top, r.right, r.bottom};
  // Every property change syncs the window; moving it only when it is elsewhere spares the
  // window system a round trip per change (several while a form is being set up).
  RECT now{};
  ::GetWindowRect(hwnd, &now);
  if (IsChildWindow(hwnd)) {
    MapWindowPoints(HWND_DESKTOP, GetAncestor(hwnd, GA_PARENT), reinterpret_cast<POINT*>(&now), 2);
  }
  // The full-screen form stays over the primary monitor, whatever becomes of the display.
  if (w.covers) wanted = PrimaryMonitor();
  if (!EqualRect(&now, &wanted)) {
    ::SetWindowPos(hwnd, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                   wanted.bottom - wanted.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  }
}

// Shows or hides the window as the form is shown or hidden, and minimises, maximises or restores
// it as its window state says. Its native controls are made when it first appears.
void Win32Process::ShowAsForm(FormWindow& w, const rt::Form& form) {
  HWND hwnd = w.hwnd;
  bool visible = (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
  if (form.Shown() && !visible) {
    w.appeared = true;
    if (w.controls && !w.natives_created) {
      w.natives_created = true;
      w.controls->CreateAll();
    }
    if (IsChildWindow(hwnd)) {
      // Inside another program's window: shown, but the focus stays where the user has it.
      ShowWindow(hwnd, SW_SHOWNA);
    } else {
      CoverOtherMonitors(w);  // before the form, so that no monitor shows the desktop after it
      ShowWindow(hwnd, form.WindowState() == 1   ? SW_SHOWMINIMIZED
                       : form.WindowState() == 2 ? SW_SHOWMAXIMIZED
                                                 : SW_SHOW);
      SetForegroundWindow(hwnd);
      if (w.controls) {
        w.controls->Focus(form.ActiveControl());
      } else {
        SetFocus(hwnd);
      }
    }
  } else if (!form.Shown() && visible) {
    ShowWindow(hwnd, SW_HIDE);
  } else if (visible && !IsChildWindow(hwnd)) {
    bool minimised = IsIconic(hwnd) != 0, maximised = IsZoomed(hwnd) != 0;
    if (form.WindowState() == 0 && (minimised || maximised)) ShowWindow(hwnd, SW_RESTORE);
    if (form.WindowState() == 1 && !minimised) ShowWindow(hwnd, SW_MINIMIZE);
    if (form.WindowState() == 2 && !maximised) ShowWindow(hwnd, SW_MAXIMIZE);
  }
}

// The primary monitor, in screen pixels: the screen's size as kept until the display changes.
RECT Win32Process::PrimaryMonitor() {
  rt::ScreenMetrics screen = Screen();
  return RECT{0, 0, screen.width_px, screen.height_px};
}

void Win32Process::CoverOtherMonitors(FormWindow& w) {
  const rt::Form& form = *w.form;
  RECT now{};
  ::GetWindowRect(w.hwnd, &now);
  RECT primary = PrimaryMonitor();
  if (form.GetBorderStyle() != rt::BorderStyle::kNone || form.WindowState() != 0 ||
      !EqualRect(&now, &primary)) {
    return;
  }
  // Kept with one monitor too (covering nothing), so that one plugged in later is covered.
  w.covers = std::make_unique<ScreenCovers>(w.hwnd);
  w.covers->Follow(primary, ScreenCovers::Monitors());
}

void Win32Process::FollowDisplay(FormWindow& w) {
  if (!w.covers || w.closing) return;
  RECT primary = PrimaryMonitor();
  ::SetWindowPos(w.hwnd, nullptr, primary.left, primary.top, primary.right - primary.left,
                 primary.bottom - primary.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  w.covers->Follow(primary, ScreenCovers::Monitors());
  InvalidateRect(w.hwnd, nullptr, FALSE);
}

void Win32Process::ControlChanged(rt::Form& form, rt::Control& control) {
  FormWindow* w = Find(form);
  if (!w || w->closing) return;
  if (!w->appeared) decoder_.Prefetch(FrontPictures(form));
  if (w->controls) w->controls->Sync(control);
}

void Win32Process::Present(rt::Form& form) {
  form.Painted();
  FormWindow* w = Find(form);
  if (!w || w->closing) return;
  // Composed on the next WM_PAINT, once however many changes come before it.
  w->frame.Invalidate();
  InvalidateRect(w->hwnd, nullptr, FALSE);
}

void Win32Process::Paint(FormWindow& w) {
  HWND hwnd = w.hwnd;
  const rt::RgbaImage* composed = nullptr;
  if (w.form) {
    // Composing decodes what shows, which may fail: drawing is no event of the runtime's, but its
    // error ends the program as one raised by an event does, with one message. That also
    // destroys this window and its record.
    runtime_.Guard([&] { composed = &w.frame.Current(*w.form, runtime_.Screen()); });
    if (!composed) {
      if (IsWindow(hwnd)) ValidateRect(hwnd, nullptr);
      return;
    }
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc && composed) {
    const rt::RgbaImage& frame = *composed;
    Blit(dc, frame);
    if (w.covers) {
      // The primary monitor grew while the saver ran: black beyond the form, as its margins.
      RECT client{};
      GetClientRect(hwnd, &client);
      ExcludeClipRect(dc, 0, 0, frame.width, frame.height);
      FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    // The first picture is on screen: the start-up worker has done its part.
    decoder_.EndPrefetch();
  }
  EndPaint(hwnd, &ps);
}

void Win32Process::FollowDpi(FormWindow& w, int dpi_x, int dpi_y, const RECT* suggested) {
  rt::Form* form = w.closing ? nullptr : w.form;
  // A form without a frame covers a screen or lies in a host's window, whose size it keeps.
  if (!form || dpi_x <= 0 || dpi_y <= 0 || form->GetBorderStyle() == rt::BorderStyle::kNone ||
      IsChildWindow(w.hwnd)) {
    return;
  }
  float client_width = form->ClientWidth(), client_height = form->ClientHeight();
  Screen();  // the display's size is known before the DPI changes
  dpi_x_ = dpi_x;
  dpi_y_ = dpi_y;
  rt::ScreenInfo screen = runtime_.Screen();
  if (suggested) {
    // The system's rectangle keeps the window on the monitor it moved to.
    auto tx = static_cast<double>(screen.TwipsPerPixelX);
    auto ty = static_cast<double>(screen.TwipsPerPixelY);
    form->SetLeft(suggested->left * tx);
    form->SetTop(suggested->top * ty);
    form->SetWidth((suggested->right - suggested->left) * tx);
    form->SetHeight((suggested->bottom - suggested->top) * ty);
  } else {
    // The frame is measured at the new DPI.
    form->SetClientSize(client_width, client_height);
  }
  PlaceWindow(w, *form);
  if (w.controls) w.controls->DpiChanged();
  Present(*form);
}

LRESULT CALLBACK Win32Process::FormProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Process*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  FormWindow* w = self ? self->Find(hwnd) : nullptr;
  if (!w) return DefWindowProcW(hwnd, msg, wparam, lparam);  // still being created
  try {
    return self->OnFormMessage(*w, msg, wparam, lparam);
  } catch (const std::exception& e) {
    self->Abort(e.what());
  }
}

LRESULT Win32Process::OnFormMessage(FormWindow& w, UINT msg, WPARAM wparam, LPARAM lparam) {
  HWND hwnd = w.hwnd;
  if (msg == WM_NCDESTROY) {
    windows_.erase(hwnd);  // `w` is gone from here on
    return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
  rt::Form* form = w.closing ? nullptr : w.form;
  if (msg == WM_DESTROY) {
    LRESULT ignored = 0;
    if (w.controls) w.controls->HandleMessage(msg, wparam, lparam, ignored);
    if (form) {
      // Someone else destroyed the window (the preview's host went away): the form goes too.
      w.closing = true;
      runtime_.FormWindowDestroyed(*form);
    }
    return 0;
  }
  if (w.controls) {
    LRESULT result = 0;
    if (w.controls->HandleMessage(msg, wparam, lparam, result)) return result;
  }
  switch (msg) {
    case WM_PAINT:
      Paint(w);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the frame covers the whole client area
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      // A high-contrast theme came or went: the form's face and what stands on it are painted
      // again in the system's new colours.
      if (w.controls) w.controls->SystemColorsChanged(msg);
      w.frame.Invalidate();
      RedrawWindow(hwnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
      return 0;
    case WM_DPICHANGED:
      FollowDpi(w, LOWORD(wparam), HIWORD(wparam), reinterpret_cast<const RECT*>(lparam));
      return 0;
    default:
      break;
  }
  if (!form) return DefWindowProcW(hwnd, msg, wparam, lparam);
  float x = static_cast<float>(GET_X_LPARAM(lparam));
  float y = static_cast<float>(GET_Y_LPARAM(lparam));
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      runtime_.KeyDown(*form, static_cast<std::int16_t>(wparam & 0xFF), ShiftState());
      return 0;
    case WM_MOUSEMOVE:
      runtime_.MouseMove(*form, ButtonsHeld(wparam), ShiftState(), x, y);
      return 0;
    case WM_LBUTTONDOWN:
      runtime_.MouseDown(*form, 1, ShiftState(), x, y);
      return 0;
    case WM_RBUTTONDOWN:
      runtime_.MouseDown(*form, 2, ShiftState(), x, y);
      return 0;
    case WM_MBUTTONDOWN:
      runtime_.MouseDown(*form, 4, ShiftState(), x, y);
      return 0;
    case WM_XBUTTONDOWN:
      runtime_.MouseDown(*form, GET_XBUTTON_WPARAM(wparam) == XBUTTON2 ? kButtonX2 : kButtonX1,
                         ShiftState(), x, y);
      return TRUE;  // handled: no back or forward command is made of it
    case WM_CLOSE:
      runtime_.FormCloseRequested(*form);
      return 0;
    case WM_ACTIVATEAPP:
      // Another program's window took the foreground and with it the keys, in front of the
      // saver. The password dialog is the saver's own and never causes this.
      if (!wparam && w.covers) PostMessageW(hwnd, kActivationLost, 0, 0);
      return 0;
    case kActivationLost:
      // The saver ends as a key ends it, through the password check if the desktop asks for one.
      if (w.covers && !asking_password_) runtime_.KeyDown(*form, rt::key::kNone, 0);
      return 0;
    default:
      if (LRESULT result; OnSessionEnd(msg, wparam, result)) return result;
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace rivo::win32
