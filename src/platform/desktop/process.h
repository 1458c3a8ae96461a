#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/desktop/desktop.h"
#include "platform/runtime/dispatch/runtime.h"
#include "platform/runtime/images/compose_target.h"
#include "platform/runtime/images/picture_decoder.h"
#include "platform/runtime/images/rgba_image.h"
#include "platform/runtime/platform.h"
#include "platform/services.h"

namespace rivo::desktop {

// One program on a desktop model: both contracts, written once for every adapter that has no
// window system of the Windows kind to call. The window calls, posted messages, the cursor count
// and the running flag act on the Desktop; each form gets a window of the table that keeps the
// frame it shows. The registry answers "not found", a password change does nothing and a
// password check lets the saver end.
//
// An adapter derives from it and supplies what its platform really does:
//  - the pure virtual calls left below: CommandLine, Screen, ReadSetting, WriteSetting,
//    ShowError, RunModalLoop and GetCursorPos;
//  - the hooks FrameDecoder, FrameStale and ShowHostCursor;
//  - the event loop: it sleeps until an event comes or MsUntilTimers() has passed, then calls
//    RunDueTimers and DeliverPosted, turns its events into the runtime's input calls (ending with
//    HostGone when its host window goes), and puts CurrentFrame(*ActiveForm()) on the screen after
//    FrameStale said it changed.
// The adapter may override any other call where its platform knows better. A back end of the
// Linux program derives from front_end::ProgramProcess, which answers the settings, the error
// message and the modal loop for it.
class Process : public rt::Platform, public Services, public DesktopNotices {
 public:
  // A program on a shared desktop.
  explicit Process(Desktop& desktop);
  // A program on a desktop of its own. Its handles lie from 2^30 up, clear of the ids a host
  // system gives its windows (an X resource id has 29 bits), so that the host window can be
  // entered under its own id.
  Process();
  ~Process() override;

  // --- A run of the saver ---
  // The runtime (made on this process) of a run starts; the program's hidden application window,
  // which owns its forms, is made. An adapter that overrides it calls it first.
  virtual void Attach(rt::Runtime& runtime);
  // Ends the attached run, if it has not ended, so that another one can start.
  void Detach();
  bool Ended() const { return !runtime_ || runtime_->Ended(); }
  // The status the last run ended with.
  int ExitCode() const { return exit_code_; }
  void EndProgram(int exit_code);
  Desktop& WindowTable() { return desktop_; }
  Hwnd ApplicationWindow() const { return application_window_; }

  // --- For the adapter's event loop ---
  // When the runtime last asked to be woken for its timers.
  std::optional<std::uint64_t> ScheduledTimer() const { return timers_due_; }
  // Raises the timer events due by NowMs, if any, and delivers what they posted.
  void RunDueTimers();
  // How long the loop may sleep before a timer is due, in milliseconds: -1 when none runs.
  int MsUntilTimers();
  void DeliverPosted() { desktop_.PumpMessages(); }
  // The host window is gone: its forms go with it and the program ends.
  void HostGone();
  // Pointer input over a cover of another screen or output (a black one) arrives as input at a
  // point beyond the form's client area, as on Windows, so over the form's margins. `pressed`: a
  // button went down; otherwise the pointer moved.
  void PointerBesideForm(rt::Form& form, std::int16_t button, bool pressed);
  // The form a key goes to and the host window shows: the last one shown that is still loaded.
  rt::Form* ActiveForm() const;
  // What the form's window shows now, composed first if it changed. An error while composing (a
  // picture that does not decode) goes to the runtime's one error handler like an event's, and
  // ends the program: then, or for a form without a window, nullptr.
  const rt::RgbaImage* CurrentFrame(rt::Form& form);
  // For a window that lends the memory it shows instead: the form's frame laid out first
  // (rt::FormFrame::Plan; nullptr as above), then composed into the target, which gives what
  // changed there, or nothing when an error ended the program.
  rt::FormFrame* PlannedFrame(rt::Form& form);
  std::optional<rt::PixelRect> ComposeFrameInto(rt::Form& form, const rt::ComposeTarget& target);

  // --- rt::Platform ---
  std::uint64_t NowMs() override;  // the system's monotonic clock
  void ScheduleTimers(std::optional<std::uint64_t> due_ms) override { timers_due_ = due_ms; }
  double SecondsSinceMidnight() override;  // the system's local time
  // Windows' default palette: no other system has one a form's colours could name.
  std::uint32_t SystemColor(int index) override;
  rt::FrameSizePx FrameSize(const rt::Form& form) override;
  Hwnd CreateFormWindow(rt::Form& form) override;
  void DestroyFormWindow(rt::Form& form) override;
  void SyncFormWindow(rt::Form& form) override;
  void ControlChanged(rt::Form& form, rt::Control& control) override;
  void Present(rt::Form& form) override;
  void ProgramEnded(int exit_code) override;

  // --- Services ---
  Hwnd FindWindowA(const char* class_name, const char* window_name) override;
  Hwnd GetForegroundWindow() override;
  std::int32_t SetWindowPos(Hwnd hwnd, Hwnd insert_after, std::int32_t x, std::int32_t y,
                            std::int32_t cx, std::int32_t cy, std::uint32_t flags) override;
  std::int32_t GetWindowRect(Hwnd hwnd, Rect& rect) override;
  std::int32_t GetWindowLongA(Hwnd hwnd, std::int32_t index) override;
  std::int32_t SetWindowLongA(Hwnd hwnd, std::int32_t index, std::int32_t value) override;
  Hwnd SetParent(Hwnd child, Hwnd new_parent) override;
  Hwnd GetWindow(Hwnd hwnd, std::uint32_t command) override;
  std::int32_t PostMessageA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wparam,
                            std::intptr_t lparam) override;
  std::int32_t RegOpenKeyExA(HKey key, const char* sub_key, std::uint32_t options,
                             std::uint32_t access, HKey& result) override;
  std::int32_t RegQueryValueExA(HKey key, const char* value_name, std::uint32_t& type,
                                std::span<std::uint8_t> data, std::uint32_t& size) override;
  std::int32_t RegCloseKey(HKey key) override;
  std::int32_t PwdChangePasswordA(const char* provider, Hwnd parent, std::uint32_t reserved1,
                                  std::uint32_t reserved2) override;
  std::int32_t VerifyScreenSavePwd(Hwnd hwnd) override;

 protected:
  std::int32_t DoShowCursor(std::int32_t show) override;
  std::int32_t DoSystemParametersInfoA(std::uint32_t action, std::uint32_t param, void* pv,
                                       std::uint32_t win_ini) override;

  // --- Hooks for the adapter ---
  // One argument of a window call: a number, or a text (null for none).
  struct CallArg {
    template <std::integral T>
    CallArg(T v) : number(static_cast<std::int64_t>(v)) {}  // NOLINT: any integer argument
    CallArg(const char* t) : text(t), is_text(true) {}      // NOLINT
    std::int64_t number = 0;
    const char* text = nullptr;
    bool is_text = false;
  };
  // Each window call (FindWindowA to PostMessageA) says its name and arguments here as it is made,
  // before the model answers it; a test's desktop keeps the record.
  virtual void Called(std::string_view /*name*/, std::initializer_list<CallArg> /*args*/) {}
  // The decoder the forms' frames are composed with.
  virtual rt::PictureDecoder& FrameDecoder() = 0;
  // A shown form's picture or window changed: its frame is to be drawn again.
  virtual void FrameStale(rt::Form& /*form*/) {}
  // The cursor count changed: the pointer over the program's own window shows while it is not
  // negative.
  virtual void ShowHostCursor(bool /*visible*/) {}

  rt::Runtime* AttachedRuntime() const { return runtime_; }
  Window* FormWindow(const rt::Form& form);

 private:
  // The form's window for showing its frame, the frame made stale by a change not shown yet;
  // nullptr for a form without a window, or once the program ended.
  Window* WindowToShow(rt::Form& form);

  // --- DesktopNotices ---
  void WindowDestroyed(Window& window) override;
  void MessageArrived(Window& window, std::uint32_t message) override;

  std::unique_ptr<Desktop> own_desktop_;  // when the program has a desktop of its own
  Desktop& desktop_;
  rt::Runtime* runtime_ = nullptr;
  Hwnd application_window_ = 0;
  std::optional<std::uint64_t> timers_due_;
  int exit_code_ = 0;
};

}  // namespace rivo::desktop
