/*
 * Connects a runtime to the headless desktop as one process. The constructor registers the process
 * with the desktop and attaches the runtime to it. Each input method hands one event to the
 * runtime and then pumps the desktop's messages, so whatever the event posted has been delivered
 * by the time the call returns. Service calls are recorded as text lines and answered from desktop
 * state, and registry handles are mapped to key paths in open_keys_. RunModalLoop consumes the
 * steps queued by WhenModal, one per pass.
 */
#include "platform/headless/headless_process.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/runtime/forms/form.h"
#include "platform/runtime/forms/pixels.h"
#include "platform/runtime/forms/window_frame.h"
#include "platform/runtime/values/values.h"

namespace rivo::headless {

namespace {

// A null pointer is recorded as 0; any other text is wrapped in double quotes, with embedded
// quotes left as they are.
std::string Quote(const char* s) {
  return s ? "\"" + std::string(s) + "\"" : "0";
}
std::string Num(std::int64_t v) {
  return std::to_string(v);
}

// Far more than any run records. A program that loops without end (a cursor count that never
// settles, an error raised again and again) ends here at once, with a message, rather than growing
// its record until the machine runs out of memory.
constexpr std::size_t kMostRecorded = 100000;

// Checks before pushing, so a record never holds more than kMostRecorded entries; the 100001st
// entry aborts the process instead.
template <typename Record>
void AddBounded(std::vector<Record>& record, Record entry, const char* what) {
  if (record.size() >= kMostRecorded) {
    std::fprintf(stderr, "headless desktop: %zu %s recorded, a loop that never ends\n",
                 record.size(), what);
    std::abort();
  }
  record.push_back(std::move(entry));
}

}  // namespace

HeadlessProcess::HeadlessProcess(HeadlessDesktop& desktop, std::string command_line,
                                 rt::PictureDecoder* decoder)
    : desktop::Process(desktop),
      desktop_(desktop),
      command_line_(std::move(command_line)),
      runtime_(*this),
      decoder_(decoder) {
  // Registers this process with the desktop; the destructor removes it again with Detach.
  desktop_.Attach(this);
  Attach(runtime_);
}

HeadlessProcess::~HeadlessProcess() {
  desktop_.Detach(this);
}

void HeadlessProcess::Start(const std::function<void()>& main) {
  runtime_.Start(main);
  desktop_.PumpMessages();
}

// Keeps the text before the first '('. A line without one is kept whole, because substr(0, npos)
// copies everything. For example, "ShowCursor(0) -> -1" gives "ShowCursor".
std::vector<std::string> HeadlessProcess::CallNames() const {
  std::vector<std::string> names;
  for (auto& c : calls_) names.push_back(c.substr(0, c.find('(')));
  return names;
}

void HeadlessProcess::Record(std::string call) {
  AddBounded(calls_, std::move(call), "calls");
}

// --- Input ---

void HeadlessProcess::PressKey(std::int16_t key_code, std::int16_t shift) {
  // With no active form the key is dropped, but messages are still pumped.
  if (rt::Form* f = ActiveForm()) runtime_.KeyDown(*f, key_code, shift);
  desktop_.PumpMessages();
}

// Walks the loaded forms from last to first, skipping any that are hidden or have no window. The
// hit test uses the whole window rectangle, frame included, with the right and bottom edges
// excluded. The client coordinates are taken from the client origin, so a point on the title bar
// gives a negative client_y. For example, with the window's left at 100 and a client offset of 4,
// x 150 gives client_x 46.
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
  // The cursor is rounded to the nearest pixel (10.5 becomes 11), while the event receives the
  // unrounded client coordinates.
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
  // If no form is under the point, only the cursor moves.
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
  auto* box = f ? rt::As<rt::TextBox>(f->ActiveControl()) : nullptr;
  if (!box) return;
  // The whole new text (old text plus the typed text) goes to the runtime in one edit.
  runtime_.TextEdited(*box, box->Text() + std::string(text));
  desktop_.PumpMessages();
}

std::string HeadlessProcess::ToolTipAt(float x, float y) const {
  float cx = 0, cy = 0;
  rt::Form* f = FormAt(x, y, cx, cy);
  if (!f) return {};
  rt::ScreenInfo s = runtime_.Screen();
  // Converts client pixels to twips with the screen's factors; for example, 10 px at 15 twips per
  // pixel becomes 150.
  return runtime_.ToolTipAt(*f, cx * s.TwipsPerPixelX, cy * s.TwipsPerPixelY);
}

void HeadlessProcess::Act(const std::function<void()>& action) {
  runtime_.Deliver(action);
  desktop_.PumpMessages();
}

void HeadlessProcess::WhenModal(std::function<void(HeadlessProcess&, rt::Form&)> step) {
  // Steps run in the order they were queued.
  modal_steps_.push_back(std::move(step));
}

// --- rt::Platform ---

double HeadlessProcess::SecondsSinceMidnight() {
  // Wraps every 86400 seconds. With the default offset of 12 hours, now_ms 43200000 reads 0.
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
  // Creates the entry or overwrites an existing one.
  desktop_.settings[{std::string(app), std::string(section), std::string(key)}] = text;
}

void HeadlessProcess::ShowError(const rt::RuntimeError& error) {
  // Also notes whether a timer was still pending at the moment the error was shown.
  AddBounded(errors_, ShownError{error.Number(), error.what(), ScheduledTimer().has_value()},
             "errors");
}

void HeadlessProcess::Present(rt::Form& form) {
  // A single count across all forms of this process.
  ++present_count_;
  desktop::Process::Present(form);
}

const rt::RgbaImage& HeadlessProcess::Frame(rt::Form& form) {
  // A static empty image, so the returned reference stays valid even when there is no frame.
  static const rt::RgbaImage kNone;
  const rt::RgbaImage* frame = CurrentFrame(form);
  return frame ? *frame : kNone;
}

const rt::PictureCache* HeadlessProcess::FramePictures(const rt::Form& form) {
  const desktop::Window* w = FormWindow(form);
  // Null until the window's frame has been composed at least once.
  return w && w->frame->Compositions() > 0 ? &w->frame->Pictures() : nullptr;
}

void HeadlessProcess::RunModalLoop(rt::Form& form) {
  // Holding a shared pointer keeps the form alive even if a step unloads it during the loop.
  auto keep = form.shared_from_this();
  // Runs one step per pass and pumps after each. The loop ends when the form unloads or the
  // program ends; if the queue runs out first, the form is closed and the flag is set.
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

// --- Services ---

void HeadlessProcess::Called(std::string_view name, std::initializer_list<CallArg> args) {
  std::string call(name);
  call += '(';
  for (const CallArg& a : args) {
    // Arguments are separated by ", "; for example, ("Beep", {1, "x"}) is recorded as Beep(1,
    // "x").
    if (&a != args.begin()) call += ", ";
    call += a.is_text ? Quote(a.text) : Num(a.number);
  }
  Record(call + ")");
}

std::int32_t HeadlessProcess::GetCursorPos(Point& point) {
  Record("GetCursorPos()");
  // The call is recorded even when it fails; on failure point is left untouched.
  if (desktop_.cursor_position_fails) return 0;
  point = desktop_.cursor;
  return 1;
}

std::int32_t HeadlessProcess::RegOpenKeyExA(HKey key, const char* sub_key, std::uint32_t options,
                                            std::uint32_t access, HKey& result) {
  Record("RegOpenKeyExA(" + Num(static_cast<std::int64_t>(key)) + ", " + Quote(sub_key) + ", " +
         Num(options) + ", " + Num(access) + ")");
  // Only HKEY_CURRENT_USER with an existing sub key opens. Handles count up from 0x100 and are
  // never reused.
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
  // size is in and out: the caller's capacity on entry, the value's length on return.
  Record("RegQueryValueExA(" + Num(static_cast<std::int64_t>(key)) + ", " + Quote(value_name) +
         ", " + Num(size) + ")");
  auto open = open_keys_.find(key);
  if (open == open_keys_.end()) return 6;  // ERROR_INVALID_HANDLE
  // A null name looks up the unnamed value "".
  auto value = desktop_.GetRegistryValue(open->second, value_name ? value_name : "");
  if (!value) return kErrorFileNotFound;
  type = value->type;
  auto n = static_cast<std::uint32_t>(value->bytes.size());
  // The value must fit both the stated size and the span. For example, a 4-byte value with size 2
  // sets size to 4, returns kErrorMoreData and copies nothing.
  bool fits = n <= size && n <= data.size();
  size = n;
  if (!fits) return kErrorMoreData;
  // An empty value has no bytes at all, not even an address to copy from.
  if (n > 0) std::memcpy(data.data(), value->bytes.data(), n);
  return kErrorSuccess;
}

std::int32_t HeadlessProcess::RegCloseKey(HKey key) {
  Record("RegCloseKey(" + Num(static_cast<std::int64_t>(key)) + ")");
  // Closing an unknown or already closed handle returns 6.
  return open_keys_.erase(key) ? kErrorSuccess : 6;
}

std::int32_t HeadlessProcess::PwdChangePasswordA(const char* provider, Hwnd parent,
                                                 std::uint32_t reserved1, std::uint32_t reserved2) {
  // Throws before recording, so an unavailable service leaves no line in the record.
  if (!desktop_.password_change_available) throw rt::RuntimeError::LibraryNotFound("mpr.dll");
  Record("PwdChangePasswordA(" + Quote(provider) + ", " + Num(parent) + ", " + Num(reserved1) +
         ", " + Num(reserved2) + ")");
  return 0;
}

std::int32_t HeadlessProcess::VerifyScreenSavePwd(Hwnd hwnd) {
  // kUnavailable throws before anything is recorded. Otherwise the line notes the cursor display
  // count, the dialog hook runs, and then kAccept returns 1 while kRefuse returns 0.
  if (desktop_.password_answer == PasswordAnswer::kUnavailable) {
    throw rt::RuntimeError::LibraryNotFound("password.cpl");
  }
  Record("VerifyScreenSavePwd(" + Num(hwnd) + ") cursor " + Num(desktop_.cursor_display_count));
  if (desktop_.while_password_dialog) desktop_.while_password_dialog();
  return desktop_.password_answer == PasswordAnswer::kAccept ? 1 : 0;
}

std::int32_t HeadlessProcess::DoShowCursor(std::int32_t show) {
  std::int32_t count = desktop::Process::DoShowCursor(show);
  // Records both the argument and the count the desktop model returned.
  Record("ShowCursor(" + Num(show) + ") -> " + Num(count));
  return count;
}

std::int32_t HeadlessProcess::DoSystemParametersInfoA(std::uint32_t action, std::uint32_t param,
                                                      void* pv, std::uint32_t win_ini) {
  // param is recorded as signed, so 0xFFFFFFFF appears as -1; pv is not recorded.
  Record("SystemParametersInfoA(" + Num(action) + ", " + Num(static_cast<std::int32_t>(param)) +
         ", " + Num(win_ini) + ")");
  return desktop::Process::DoSystemParametersInfoA(action, param, pv, win_ini);
}

}  // namespace rivo::headless
