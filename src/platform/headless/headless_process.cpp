#include "platform/headless/headless_process.h"

#include <cmath>
#include <cstring>

#include "platform/runtime/forms/form.h"
#include "platform/runtime/forms/pixels.h"
#include "platform/runtime/values/values.h"
#include "platform/runtime/forms/window_frame.h"

namespace rivo::headless {

namespace {

std::string Quote(const char* s) {
  return s ? "\"" + std::string(s) + "\"" : "0";
}
std::string Num(std::int64_t v) {
  return std::to_string(v);
}

}  // namespace

HeadlessProcess::HeadlessProcess(HeadlessDesktop& desktop, std::string command_line)
    : desktop_(desktop), command_line_(std::move(command_line)), runtime_(*this) {
  desktop_.Attach(this);
  application_window_ = desktop_.CreateWindow("", {}, kWsPopup, 0, 0, this);
  desktop_.FindWindow(application_window_)->application_window = true;
}

HeadlessProcess::~HeadlessProcess() {
  desktop_.Detach(this);
  std::vector<Hwnd> mine;
  for (auto& [h, w] : desktop_.Windows()) {
    if (w.process == this) mine.push_back(h);
  }
  for (Hwnd h : mine) {
    if (Window* w = desktop_.FindWindow(h)) w->form = nullptr;
  }
  for (Hwnd h : mine) desktop_.DestroyWindow(h);
}

void HeadlessProcess::Start(const std::function<void()>& main) {
  runtime_.Start(main);
  desktop_.PumpMessages();
}

std::vector<std::string> HeadlessProcess::CallNames() const {
  std::vector<std::string> names;
  for (auto& c : calls_) names.push_back(c.substr(0, c.find('(')));
  return names;
}

void HeadlessProcess::Record(std::string call) {
  calls_.push_back(std::move(call));
}

// --- Input ---

rt::Form* HeadlessProcess::ActiveForm() const {
  rt::Form* active = nullptr;
  for (rt::Form* f : runtime_.LoadedForms()) {
    if (f->Shown()) active = f;
  }
  return active;
}

void HeadlessProcess::PressKey(std::int16_t key_code, std::int16_t shift) {
  if (rt::Form* f = ActiveForm()) runtime_.KeyDown(*f, key_code, shift);
  desktop_.PumpMessages();
}

rt::Form* HeadlessProcess::FormAt(float x, float y, float& client_x, float& client_y) const {
  // The last shown form lies on top.
  auto forms = runtime_.LoadedForms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    rt::Form* f = *it;
    if (!f->Shown()) continue;
    Window* w = desktop_.FindWindow(f->hWnd());
    if (!w) continue;
    rt::ClientOffset client = rt::ClientOrigin(rt::StandardFrameSize(*f));
    float left = static_cast<float>(w->rect.left + client.x);
    float top = static_cast<float>(w->rect.top + client.y);
    if (x >= static_cast<float>(w->rect.left) && x < static_cast<float>(w->rect.right) &&
        y >= static_cast<float>(w->rect.top) && y < static_cast<float>(w->rect.bottom)) {
      client_x = x - left;
      client_y = y - top;
      return f;
    }
  }
  return nullptr;
}

void HeadlessProcess::MoveMouse(float x, float y) {
  desktop_.cursor = {static_cast<std::int32_t>(std::lround(x)),
                     static_cast<std::int32_t>(std::lround(y))};
  float cx = 0, cy = 0;
  if (rt::Form* f = FormAt(x, y, cx, cy)) runtime_.MouseMove(*f, 0, 0, cx, cy);
  desktop_.PumpMessages();
}

void HeadlessProcess::PressMouse(float x, float y, std::int16_t button) {
  desktop_.cursor = {static_cast<std::int32_t>(std::lround(x)),
                     static_cast<std::int32_t>(std::lround(y))};
  float cx = 0, cy = 0;
  if (rt::Form* f = FormAt(x, y, cx, cy)) runtime_.MouseDown(*f, button, 0, cx, cy);
  desktop_.PumpMessages();
}

void HeadlessProcess::ClickControl(rt::Control& control) {
  runtime_.Click(control);
  desktop_.PumpMessages();
}

void HeadlessProcess::CloseForm(rt::Form& form) {
  runtime_.FormCloseRequested(form);
  desktop_.PumpMessages();
}

void HeadlessProcess::ClickScrollBar(rt::HScrollBar& bar, rt::ScrollAction where) {
  runtime_.ScrollBarClicked(bar, where);
  desktop_.PumpMessages();
}

void HeadlessProcess::DragThumb(rt::HScrollBar& bar, std::int16_t position) {
  runtime_.ThumbDragged(bar, position);
  desktop_.PumpMessages();
}

void HeadlessProcess::ReleaseThumb(rt::HScrollBar& bar) {
  runtime_.ThumbReleased(bar);
  desktop_.PumpMessages();
}

void HeadlessProcess::TypeText(std::string_view text) {
  rt::Form* f = ActiveForm();
  auto* box = f ? dynamic_cast<rt::TextBox*>(f->ActiveControl()) : nullptr;
  if (!box) return;
  runtime_.TextEdited(*box, box->Text() + std::string(text));
  desktop_.PumpMessages();
}

std::string HeadlessProcess::ToolTipAt(float x, float y) const {
  float cx = 0, cy = 0;
  rt::Form* f = FormAt(x, y, cx, cy);
  if (!f) return {};
  rt::ScreenInfo s = runtime_.Screen();
  return runtime_.ToolTipAt(*f, cx * s.TwipsPerPixelX, cy * s.TwipsPerPixelY);
}

void HeadlessProcess::Act(const std::function<void()>& action) {
  runtime_.Deliver(action);
  desktop_.PumpMessages();
}

void HeadlessProcess::WhenModal(std::function<void(HeadlessProcess&, rt::Form&)> step) {
  modal_steps_.push_back(std::move(step));
}

// --- rt::Platform ---

double HeadlessProcess::SecondsSinceMidnight() {
  return std::fmod(desktop_.midnight_offset_s + static_cast<double>(desktop_.now_ms) / 1000.0,
                   86400.0);
}

std::optional<std::string> HeadlessProcess::ReadSetting(std::string_view app,
                                                        std::string_view section,
                                                        std::string_view key) {
  auto it = desktop_.settings.find({std::string(app), std::string(section), std::string(key)});
  if (it == desktop_.settings.end()) return std::nullopt;
  return it->second;
}

void HeadlessProcess::WriteSetting(std::string_view app, std::string_view section,
                                   std::string_view key, std::string_view text) {
  desktop_.settings[{std::string(app), std::string(section), std::string(key)}] = text;
}

void HeadlessProcess::ShowError(const rt::RuntimeError& error) {
  errors_.push_back({error.Number(), error.what(), scheduled_timer_.has_value()});
}

rt::FrameSizePx HeadlessProcess::FrameSize(const rt::Form& form) {
  return rt::StandardFrameSize(form);
}

namespace {

Rect ToRect(const rt::PixelRect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

Hwnd HeadlessProcess::CreateFormWindow(rt::Form& form) {
  Hwnd h =
      desktop_.CreateWindow(form.Caption(), ToRect(rt::FormWindowRect(form, runtime_.Screen())),
                            rt::FormWindowStyles(form).style, 0, application_window_, this);
  desktop_.FindWindow(h)->form = &form;
  return h;
}

void HeadlessProcess::DestroyFormWindow(rt::Form& form) {
  frames_.erase(&form);
  Window* w = desktop_.FindWindow(form.hWnd());
  if (!w || w->form != &form) return;
  w->form = nullptr;  // the form knows already; no notice back
  desktop_.DestroyWindow(form.hWnd());
}

void HeadlessProcess::SyncFormWindow(rt::Form& form) {
  Window* w = desktop_.FindWindow(form.hWnd());
  if (!w) return;
  w->title = form.Caption();
  Rect r = ToRect(rt::FormWindowRect(form, runtime_.Screen()));
  if (Window* parent = desktop_.FindWindow(w->parent)) {
    // A child window lies in its parent's client area.
    r.left += parent->rect.left;
    r.right += parent->rect.left;
    r.top += parent->rect.top;
    r.bottom += parent->rect.top;
  }
  w->rect = r;
  if (form.Shown()) {
    w->style |= kWsVisible;
    if (w->parent == 0) desktop_.foreground = w->handle;
  } else {
    w->style &= ~kWsVisible;
  }
}

void HeadlessProcess::ControlChanged(rt::Form&, rt::Control&) {}

void HeadlessProcess::Present(rt::Form& form) {
  ++present_count_;
  if (auto it = frames_.find(&form); it != frames_.end()) it->second.Invalidate();
  form.Painted();
}

const rt::RgbaImage& HeadlessProcess::Frame(rt::Form& form) {
  // A change made outside an event has not been presented yet.
  auto it = frames_.try_emplace(&form, decoder_).first;
  if (form.NeedsPaint()) {
    it->second.Invalidate();
    form.Painted();
  }
  return it->second.Current(form, runtime_.Screen());
}

const rt::PictureCache* HeadlessProcess::FramePictures(const rt::Form& form) const {
  auto it = frames_.find(&form);
  return it == frames_.end() ? nullptr : &it->second.Pictures();
}

void HeadlessProcess::RunModalLoop(rt::Form& form) {
  auto keep = form.shared_from_this();
  while (form.Loaded() && !runtime_.Ended()) {
    if (modal_steps_.empty()) {
      modal_left_open_ = true;
      CloseForm(form);
      break;
    }
    auto step = std::move(modal_steps_.front());
    modal_steps_.pop_front();
    step(*this, form);
    desktop_.PumpMessages();
  }
}

void HeadlessProcess::ProgramEnded(int) {
  if (Window* app = desktop_.FindWindow(application_window_)) app->form = nullptr;
  desktop_.DestroyWindow(application_window_);
}

// --- Services ---

Hwnd HeadlessProcess::FindWindowA(const char* class_name, const char* window_name) {
  Record("FindWindowA(" + Quote(class_name) + ", " + Quote(window_name) + ")");
  return window_name ? desktop_.TopLevelWindowTitled(window_name) : 0;
}

Hwnd HeadlessProcess::GetForegroundWindow() {
  Record("GetForegroundWindow()");
  return desktop_.foreground;
}

std::int32_t HeadlessProcess::SetWindowPos(Hwnd hwnd, Hwnd insert_after, std::int32_t x,
                                           std::int32_t y, std::int32_t cx, std::int32_t cy,
                                           std::uint32_t flags) {
  Record("SetWindowPos(" + Num(hwnd) + ", " + Num(insert_after) + ", " + Num(x) + ", " + Num(y) +
         ", " + Num(cx) + ", " + Num(cy) + ", " + Num(flags) + ")");
  Window* w = desktop_.FindWindow(hwnd);
  if (!w) return 0;
  if (insert_after == kHwndTopmost) w->topmost = true;
  if ((flags & kSwpNoMove) == 0) {
    std::int32_t width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    w->rect.left = x;
    w->rect.top = y;
    w->rect.right = x + width;
    w->rect.bottom = y + height;
  }
  if ((flags & kSwpNoSize) == 0) {
    w->rect.right = w->rect.left + cx;
    w->rect.bottom = w->rect.top + cy;
  }
  return 1;
}

std::int32_t HeadlessProcess::GetWindowRect(Hwnd hwnd, Rect& rect) {
  Record("GetWindowRect(" + Num(hwnd) + ")");
  Window* w = desktop_.FindWindow(hwnd);
  if (!w) return 0;
  rect = w->rect;
  return 1;
}

std::int32_t HeadlessProcess::GetWindowLongA(Hwnd hwnd, std::int32_t index) {
  Record("GetWindowLongA(" + Num(hwnd) + ", " + Num(index) + ")");
  Window* w = desktop_.FindWindow(hwnd);
  return (w && index == kGwlStyle) ? w->style : 0;
}

std::int32_t HeadlessProcess::SetWindowLongA(Hwnd hwnd, std::int32_t index, std::int32_t value) {
  Record("SetWindowLongA(" + Num(hwnd) + ", " + Num(index) + ", " + Num(value) + ")");
  Window* w = desktop_.FindWindow(hwnd);
  if (!w || index != kGwlStyle) return 0;
  std::int32_t old = w->style;
  w->style = value;
  return old;
}

Hwnd HeadlessProcess::SetParent(Hwnd child, Hwnd new_parent) {
  Record("SetParent(" + Num(child) + ", " + Num(new_parent) + ")");
  Window* w = desktop_.FindWindow(child);
  Window* p = desktop_.FindWindow(new_parent);
  if (!w || (new_parent != 0 && !p)) return 0;
  Hwnd old = w->parent;
  w->parent = new_parent;
  if (w->form) SyncFormWindow(*w->form);
  return old != 0 ? old : application_window_;
}

Hwnd HeadlessProcess::GetWindow(Hwnd hwnd, std::uint32_t command) {
  Record("GetWindow(" + Num(hwnd) + ", " + Num(command) + ")");
  Window* w = desktop_.FindWindow(hwnd);
  return (w && command == kGwOwner) ? w->owner : 0;
}

std::int32_t HeadlessProcess::PostMessageA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wparam,
                                           std::intptr_t lparam) {
  Record("PostMessageA(" + Num(hwnd) + ", " + Num(message) + ", " +
         Num(static_cast<std::int64_t>(wparam)) + ", " + Num(lparam) + ")");
  return desktop_.PostMessage(hwnd, message) ? 1 : 0;
}

std::int32_t HeadlessProcess::GetCursorPos(Point& point) {
  Record("GetCursorPos()");
  if (desktop_.cursor_position_fails) return 0;
  point = desktop_.cursor;
  return 1;
}

std::int32_t HeadlessProcess::RegOpenKeyExA(HKey key, const char* sub_key, std::uint32_t options,
                                            std::uint32_t access, HKey& result) {
  Record("RegOpenKeyExA(" + Num(static_cast<std::int64_t>(key)) + ", " + Quote(sub_key) + ", " +
         Num(options) + ", " + Num(access) + ")");
  if (key != kHkeyCurrentUser || !sub_key || !desktop_.RegistryKeyExists(sub_key)) {
    return kErrorFileNotFound;
  }
  result = next_key_++;
  open_keys_[result] = sub_key;
  return kErrorSuccess;
}

std::int32_t HeadlessProcess::RegQueryValueExA(HKey key, const char* value_name,
                                               std::uint32_t& type, std::span<std::uint8_t> data,
                                               std::uint32_t& size) {
  Record("RegQueryValueExA(" + Num(static_cast<std::int64_t>(key)) + ", " + Quote(value_name) +
         ", " + Num(size) + ")");
  auto open = open_keys_.find(key);
  if (open == open_keys_.end()) return 6;  // ERROR_INVALID_HANDLE
  auto value = desktop_.GetRegistryValue(open->second, value_name ? value_name : "");
  if (!value) return kErrorFileNotFound;
  type = value->type;
  auto n = static_cast<std::uint32_t>(value->bytes.size());
  bool fits = n <= size && n <= data.size();
  size = n;
  if (!fits) return kErrorMoreData;
  std::memcpy(data.data(), value->bytes.data(), n);
  return kErrorSuccess;
}

std::int32_t HeadlessProcess::RegCloseKey(HKey key) {
  Record("RegCloseKey(" + Num(static_cast<std::int64_t>(key)) + ")");
  return open_keys_.erase(key) ? kErrorSuccess : 6;
}

std::int32_t HeadlessProcess::PwdChangePasswordA(const char* provider, Hwnd parent,
                                                 std::uint32_t reserved1, std::uint32_t reserved2) {
  if (!desktop_.password_change_available) throw rt::RuntimeError::LibraryNotFound("mpr.dll");
  Record("PwdChangePasswordA(" + Quote(provider) + ", " + Num(parent) + ", " + Num(reserved1) +
         ", " + Num(reserved2) + ")");
  return 0;
}

std::int32_t HeadlessProcess::VerifyScreenSavePwd(Hwnd hwnd) {
  if (desktop_.password_answer == PasswordAnswer::kUnavailable) {
    throw rt::RuntimeError::LibraryNotFound("password.cpl");
  }
  Record("VerifyScreenSavePwd(" + Num(hwnd) + ") cursor " + Num(desktop_.cursor_display_count));
  if (desktop_.while_password_dialog) desktop_.while_password_dialog();
  return desktop_.password_answer == PasswordAnswer::kAccept ? 1 : 0;
}

std::int32_t HeadlessProcess::DoShowCursor(std::int32_t show) {
  desktop_.cursor_display_count += show != 0 ? 1 : -1;
  Record("ShowCursor(" + Num(show) + ") -> " + Num(desktop_.cursor_display_count));
  return desktop_.cursor_display_count;
}

std::int32_t HeadlessProcess::DoSystemParametersInfoA(std::uint32_t action, std::uint32_t param,
                                                      void* pv, std::uint32_t win_ini) {
  Record("SystemParametersInfoA(" + Num(action) + ", " + Num(static_cast<std::int32_t>(param)) +
         ", " + Num(win_ini) + ")");
  if (action != kSpiSetScreenSaverRunning) return 0;
  if (pv) {
    std::uint32_t previous = desktop_.screen_saver_running ? 1 : 0;
    std::memcpy(pv, &previous, sizeof previous);
  }
  desktop_.screen_saver_running = param != 0;
  return 1;
}

// --- Notices from the desktop ---

void HeadlessProcess::WindowDestroyed(Window& window) {
  rt::Form* form = window.form;
  window.form = nullptr;
  if (form && form->Loaded()) runtime_.FormWindowDestroyed(*form);
}

void HeadlessProcess::MessageArrived(Window& window, std::uint32_t message) {
  if (message != kWmClose) return;
  if (window.application_window) {
    runtime_.EndProgram(0);
  } else if (window.form) {
    runtime_.FormCloseRequested(*window.form);
  }
}

}  // namespace rivo::headless
