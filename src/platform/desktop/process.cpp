/*
 * Stands in for one program on a Desktop. It creates and syncs the form windows the runtime asks
 * for, answers the saver's window and system calls from the window table, and passes window
 * destruction and WM_CLOSE back to the runtime. Attach makes a hidden application window that owns
 * every form window, so destroying it takes the forms with it. Frames are planned and composed
 * through each window's FormFrame under the runtime's Guard, and every result is checked against
 * Ended() afterwards.
 */
#include "platform/desktop/process.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/runtime/forms/form.h"
#include "platform/runtime/forms/pixels.h"
#include "platform/runtime/forms/window_frame.h"

namespace rivo::desktop {

namespace {

// When the process owns its desktop, handles start at 2^30 and go up in steps of 1.
constexpr Hwnd kFirstOwnHandle = Hwnd{1} << 30;

Rect ToRect(const rt::PixelRect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

Process::Process(Desktop& desktop) : desktop_(desktop) {}

Process::Process()
    : own_desktop_(std::make_unique<Desktop>(kFirstOwnHandle, 1)), desktop_(*own_desktop_) {}

Process::~Process() {
  // The program is gone: its windows go without a word to it.
  runtime_ = nullptr;
  // Handles are gathered first because DestroyWindow erases entries from the map being walked. A
  // handle already taken along with its owner is skipped by DestroyWindow's own lookup.
  std::vector<Hwnd> mine;
  for (auto& [h, w] : desktop_.Windows()) {
    if (w.process == this) mine.push_back(h);
  }
  for (Hwnd h : mine) {
    // Clearing form makes Desktop::DestroyWindow skip the notice for these windows.
    if (Window* w = desktop_.FindWindow(h)) w->form = nullptr;
  }
  for (Hwnd h : mine) desktop_.DestroyWindow(h);
}

// --- A run of the saver ---

void Process::Attach(rt::Runtime& runtime) {
  runtime_ = &runtime;
  timers_due_.reset();
  // A hidden popup with no parent; CreateFormWindow makes it the owner of every form window.
  application_window_ = desktop_.CreateWindow("", {}, kWsPopup, 0, 0, this);
  desktop_.FindWindow(application_window_)->application_window = true;
}

void Process::Detach() {
  EndProgram(0);
  runtime_ = nullptr;
  // Cleared so that MsUntilTimers reports no timer until the next Attach.
  timers_due_.reset();
}

void Process::EndProgram(int exit_code) {
  if (runtime_) runtime_->EndProgram(exit_code);
}

void Process::RunDueTimers() {
  // Timers run only once the earliest due time has passed, but posted messages are delivered on
  // every call.
  if (!Ended() && timers_due_ && *timers_due_ <= NowMs()) runtime_->RunDueTimers();
  DeliverPosted();
}

int Process::MsUntilTimers() {
  // -1 means no timer is pending. Otherwise this gives the wait in ms, 0 when overdue, capped at
  // 2^30 so it fits an int; due at 5000 with now at 4200 gives 800.
  if (!timers_due_) return -1;
  std::uint64_t now = NowMs();
  return *timers_due_ <= now
             ? 0
             : static_cast<int>(std::min<std::uint64_t>(*timers_due_ - now, 1u << 30));
}

void Process::HostGone() {
  // Every form lived in the host window; whatever is left ends the program as well, since
  // nothing could show it any more.
  if (!runtime_) return;
  // Each loaded form hears that its window is gone until one of them ends the program; the rest
  // are then skipped.
  for (rt::Form* form : runtime_->LoadedForms()) {
    if (!Ended()) runtime_->FormWindowDestroyed(*form);
  }
  DeliverPosted();
  EndProgram(0);
}

void Process::PointerBesideForm(rt::Form& form, std::int16_t button, bool pressed) {
  constexpr float kBeside = -1;  // left of and above the client area
  if (pressed) {
    runtime_->MouseDown(form, button, 0, kBeside, kBeside);
  } else {
    runtime_->MouseMove(form, button, 0, kBeside, kBeside);
  }
}

rt::Form* Process::ActiveForm() const {
  // The last shown form in LoadedForms order is taken as active. The result is null when no form
  // is shown or no runtime is attached.
  rt::Form* active = nullptr;
  if (!runtime_) return nullptr;
  for (rt::Form* f : runtime_->LoadedForms()) {
    if (f->Shown()) active = f;
  }
  return active;
}

Window* Process::WindowToShow(rt::Form& form) {
  Window* w = FormWindow(form);
  // Also null once the program has ended, so callers never touch a frame after the end.
  if (!w || Ended()) return nullptr;
  // A change made outside an event has not been presented yet.
  if (form.NeedsPaint()) {
    w->frame->Invalidate();
    form.Painted();
  }
  return w;
}

rt::FormFrame* Process::PlannedFrame(rt::Form& form) {
  Window* w = WindowToShow(form);
  if (!w) return nullptr;
  // Plan runs under the runtime's Guard. If that ended the program, the window and frame may be
  // gone, hence the Ended() check.
  runtime_->Guard([&] { w->frame->Plan(form, runtime_->Screen()); });
  return Ended() ? nullptr : w->frame.get();
}

std::optional<rt::PixelRect> Process::ComposeFrameInto(rt::Form& form,
                                                       const rt::ComposeTarget& target) {
  Window* w = FormWindow(form);
  if (!w || Ended()) return std::nullopt;
  rt::PixelRect damage;
  runtime_->Guard([&] { damage = w->frame->ComposeInto(target); });
  if (Ended()) return std::nullopt;  // the error handler took the window and its frame
  return damage;
}

const rt::RgbaImage* Process::CurrentFrame(rt::Form& form) {
  Window* w = WindowToShow(form);
  if (!w) return nullptr;
  const rt::RgbaImage* frame = nullptr;
  runtime_->Guard([&] { frame = &w->frame->Current(form, runtime_->Screen()); });
  return Ended() ? nullptr : frame;  // the error handler took the window and its frame
}

Window* Process::FormWindow(const rt::Form& form) {
  Window* w = desktop_.FindWindow(form.hWnd());
  // The handle alone is not enough: a window whose form link was cleared on destruction, or that
  // belongs to another form, gives null.
  return (w && w->form == &form) ? w : nullptr;
}

// --- rt::Platform ---

std::uint64_t Process::NowMs() {
  using namespace std::chrono;
  // The steady clock keeps timer due times unaffected by changes to the wall clock.
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

double Process::SecondsSinceMidnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // Uses local time: 01:02:03.5 gives 3600 + 120 + 3 + 0.5 = 3723.5.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(now.tv_nsec) / 1e9;
}

std::uint32_t Process::SystemColor(int index) {
  // By index from the scroll bar's (0) to the menu bar's (30), 0xRRGGBB.
  static constexpr std::uint32_t kPalette[] = {
      0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
      0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
      0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
      0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0};
  constexpr int kCount = static_cast<int>(std::size(kPalette));
  return index >= 0 && index < kCount ? kPalette[index] : 0x000000;
}

rt::FrameSizePx Process::FrameSize(const rt::Form& form) {
  return rt::StandardFrameSize(form);
}

Hwnd Process::CreateFormWindow(rt::Form& form) {
  // The window is top-level, with the application window as its owner. It takes the form's caption
  // and the form's rectangle on the runtime's screen.
  Hwnd h =
      desktop_.CreateWindow(form.Caption(), ToRect(rt::FormWindowRect(form, runtime_->Screen())),
                            rt::FormWindowStyles(form).style, 0, application_window_, this);
  Window* w = desktop_.FindWindow(h);
  w->form = &form;
  w->frame = std::make_unique<rt::FormFrame>(FrameDecoder());
  return h;
}

void Process::DestroyFormWindow(rt::Form& form) {
  Window* w = FormWindow(form);
  if (!w) return;
  w->form = nullptr;                    // the form knows already; no notice back
  desktop_.DestroyWindow(form.hWnd());  // its frame and decoded pictures with it
}

void Process::SyncFormWindow(rt::Form& form) {
  Window* w = desktop_.FindWindow(form.hWnd());
  if (!w) return;
  w->title = form.Caption();
  Rect r = ToRect(rt::FormWindowRect(form, runtime_->Screen()));
  // Example: with the parent at (100, 50), a form rect of (10, 20, 210, 120) becomes (110, 70,
  // 310, 170).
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
    // Only a shown top-level window becomes the foreground; showing a child leaves the foreground
    // as it was.
    if (w->parent == 0) desktop_.foreground = w->handle;
    FrameStale(form);
  } else {
    w->style &= ~kWsVisible;
  }
}

void Process::ControlChanged(rt::Form&, rt::Control&) {}

void Process::Present(rt::Form& form) {
  // The frame is invalidated only while the form still has its window, but the form is marked
  // painted either way.
  if (Window* w = FormWindow(form)) w->frame->Invalidate();
  form.Painted();
  FrameStale(form);
}

void Process::ProgramEnded(int exit_code) {
  exit_code_ = exit_code;
  // Destroying the application window takes every form window it owns, and each still-loaded form
  // hears of it through WindowDestroyed.
  desktop_.DestroyWindow(application_window_);
}

// --- Services ---

Hwnd Process::FindWindowA(const char* class_name, const char* window_name) {
  Called("FindWindowA", {class_name, window_name});
  // Only the title is matched, without regard to case. The class name is ignored, and a null title
  // finds nothing.
  return window_name ? desktop_.TopLevelWindowTitled(window_name) : 0;
}

Hwnd Process::GetForegroundWindow() {
  Called("GetForegroundWindow", {});
  return desktop_.foreground;
}

std::int32_t Process::SetWindowPos(Hwnd hwnd, Hwnd insert_after, std::int32_t x, std::int32_t y,
                                   std::int32_t cx, std::int32_t cy, std::uint32_t flags) {
  Called("SetWindowPos", {hwnd, insert_after, x, y, cx, cy, flags});
  Window* w = desktop_.FindWindow(hwnd);
  if (!w) return 0;
  // Only the topmost request is recorded; other insert_after values leave the window's order as it
  // was.
  if (insert_after == kHwndTopmost) w->topmost = true;
  // A move keeps the old size, then a resize is measured from the new corner. For example, {0, 0,
  // 100, 50} moved to (10, 20) and sized 200 by 80 becomes {10, 20, 210, 100}.
  if ((flags & kSwpNoMove) == 0) {
    std::int32_t width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    w->rect = {x, y, x + width, y + height};
  }
  if ((flags & kSwpNoSize) == 0) {
    w->rect.right = w->rect.left + cx;
    w->rect.bottom = w->rect.top + cy;
  }
  return 1;
}

std::int32_t Process::GetWindowRect(Hwnd hwnd, Rect& rect) {
  Called("GetWindowRect", {hwnd});
  Window* w = desktop_.FindWindow(hwnd);
  if (!w) return 0;
  rect = w->rect;
  return 1;
}

std::int32_t Process::GetWindowLongA(Hwnd hwnd, std::int32_t index) {
  Called("GetWindowLongA", {hwnd, index});
  Window* w = desktop_.FindWindow(hwnd);
  // Only the style index is answered; any other index, or an unknown window, reads 0.
  return (w && index == kGwlStyle) ? w->style : 0;
}

std::int32_t Process::SetWindowLongA(Hwnd hwnd, std::int32_t index, std::int32_t value) {
  Called("SetWindowLongA", {hwnd, index, value});
  Window* w = desktop_.FindWindow(hwnd);
  if (!w || index != kGwlStyle) return 0;
  return std::exchange(w->style, value);
}

Hwnd Process::SetParent(Hwnd child, Hwnd new_parent) {
  Called("SetParent", {child, new_parent});
  Window* w = desktop_.FindWindow(child);
  if (!w || (new_parent != 0 && !desktop_.FindWindow(new_parent))) return 0;
  Hwnd old = std::exchange(w->parent, new_parent);
  // A form window's rectangle is recomputed against its new parent's client origin.
  if (w->form) SyncFormWindow(*w->form);
  // A window that had no parent reports the application window as its old one.
  return old != 0 ? old : application_window_;
}

Hwnd Process::GetWindow(Hwnd hwnd, std::uint32_t command) {
  Called("GetWindow", {hwnd, command});
  Window* w = desktop_.FindWindow(hwnd);
  return (w && command == kGwOwner) ? w->owner : 0;
}

std::int32_t Process::PostMessageA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wparam,
                                   std::intptr_t lparam) {
  Called("PostMessageA", {hwnd, message, wparam, lparam});
  // wparam and lparam are only recorded, not passed on. The message is delivered when the desktop
  // next pumps its queue.
  return desktop_.PostMessage(hwnd, message) ? 1 : 0;
}

// No registry: the desktop's password flag reads as off. Where passwords exist, the system's
// locker owns them.
std::int32_t Process::RegOpenKeyExA(HKey, const char*, std::uint32_t, std::uint32_t, HKey&) {
  return kErrorFileNotFound;
}

std::int32_t Process::RegQueryValueExA(HKey, const char*, std::uint32_t&, std::span<std::uint8_t>,
                                       std::uint32_t&) {
  return kErrorFileNotFound;
}

std::int32_t Process::RegCloseKey(HKey) {
  return kErrorSuccess;
}

std::int32_t Process::PwdChangePasswordA(const char*, Hwnd, std::uint32_t, std::uint32_t) {
  return 0;
}

std::int32_t Process::VerifyScreenSavePwd(Hwnd) {
  return 1;  // may end: the system's locker asked already, if anyone did
}

std::int32_t Process::DoShowCursor(std::int32_t show) {
  // Works like the system's display counter. Starting at 0, a hide makes it -1 and hides the host
  // cursor; a show brings it back to 0 and shows the cursor.
  desktop_.cursor_display_count += show != 0 ? 1 : -1;
  ShowHostCursor(desktop_.cursor_display_count >= 0);
  return desktop_.cursor_display_count;
}

std::int32_t Process::DoSystemParametersInfoA(std::uint32_t action, std::uint32_t param, void* pv,
                                              std::uint32_t) {
  // Only the screen-saver-running action is handled, and the previous state is written to pv when
  // pv is given.
  if (action != kSpiSetScreenSaverRunning) return 0;
  if (pv) {
    std::uint32_t previous = desktop_.screen_saver_running ? 1 : 0;
    std::memcpy(pv, &previous, sizeof previous);
  }
  desktop_.screen_saver_running = param != 0;
  return 1;
}

// --- DesktopNotices ---

void Process::WindowDestroyed(Window& window) {
  rt::Form* form = window.form;
  // The link is cleared first so that FormWindow no longer finds this window for the form. The
  // runtime hears of it only while attached and while the form is still loaded.
  window.form = nullptr;
  if (runtime_ && form && form->Loaded()) runtime_->FormWindowDestroyed(*form);
}

void Process::MessageArrived(Window& window, std::uint32_t message) {
  // Only WM_CLOSE is acted on. On the application window it ends the program; on a form window it
  // becomes a close request for the form to handle.
  if (message != kWmClose || !runtime_) return;
  if (window.application_window) {
    runtime_->EndProgram(0);
  } else if (window.form) {
    runtime_->FormCloseRequested(*window.form);
  }
}

}  // namespace rivo::desktop
