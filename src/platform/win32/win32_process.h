#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/runtime.h"
#include "platform/runtime/images/form_frame.h"
#include "platform/runtime/images/prefetching_decoder.h"
#include "platform/services.h"
#include "platform/win32/native_controls.h"
#include "platform/win32/screen_covers.h"
#include "platform/win32/wic_decoder.h"

namespace rivo::win32 {

// The program on real Windows: its runtime on the one user-interface thread, a hidden
// application window that owns every form window, the form windows themselves, the message loops
// and the system calls the saver makes. The twin of the headless desktop's process.
class Win32Process : public rt::Platform, public Services {
 public:
  // `command_line` is the text after the program path, as the runtime hands it to the saver.
  // Pictures are decoded by the Windows Imaging Component, or by `decoder` when given (a test's);
  // controls are named for screen readers by the system's service, or by `names` when given.
  Win32Process(HINSTANCE instance, std::string command_line, rt::PictureDecoder* decoder = nullptr,
               AccessibleNames* names = nullptr);
  ~Win32Process() override;
  Win32Process(const Win32Process&) = delete;
  Win32Process& operator=(const Win32Process&) = delete;

  rt::Runtime& Runtime() { return runtime_; }
  // The hidden window that owns the form windows, made with the first of them (or when asked for
  // here); nullptr once the program has ended.
  HWND ApplicationWindow();
  // The window of a loaded form, or nullptr.
  HWND WindowOf(const rt::Form& form) const;
  // The windows that cover the other monitors while the form is up full screen.
  std::vector<HWND> CoversOf(const rt::Form& form) const;
  NativeControls* ControlsOf(const rt::Form& form) const;
  // How many frames of the form were composed for its window so far.
  int Compositions(const rt::Form& form) const;

  // Runs events until the program has ended; returns its exit status.
  int RunUntilEnded();
  // For what is not the runtime's error (memory running out): nothing can go on, and no
  // exception may cross the system's code that called a window procedure. Puts the cursor and the
  // running flag back, stops the timers and hides the windows (so that nothing behind the message
  // fails again), says what happened once and ends the process with status 1.
  [[noreturn]] void Abort(const char* what);
  // How many times the loops woke from waiting: once per message batch or due timer, never to
  // poll.
  int Wakeups() const { return wakeups_; }

  // --- rt::Platform ---
  std::string CommandLine() override { return command_line_; }
  rt::ScreenMetrics Screen() override;
  std::uint64_t NowMs() override;
  void ScheduleTimers(std::optional<std::uint64_t> due_ms) override;
  double SecondsSinceMidnight() override;
  std::uint32_t SystemColor(int index) override;
  std::optional<std::string> ReadSetting(std::string_view app, std::string_view section,
                                         std::string_view key) override;
  void WriteSetting(std::string_view app, std::string_view section, std::string_view key,
                    std::string_view text) override;
  void ShowError(const rt::RuntimeError& error) override;
  rt::FrameSizePx FrameSize(const rt::Form& form) override;
  Hwnd CreateFormWindow(rt::Form& form) override;
  void DestroyFormWindow(rt::Form& form) override;
  void SyncFormWindow(rt::Form& form) override;
  void ControlChanged(rt::Form& form, rt::Control& control) override;
  void Present(rt::Form& form) override;
  void RunModalLoop(rt::Form& form) override;
  void ProgramEnded(int exit_code) override;

  // --- Services: user32 and advapi32 ---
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
  std::int32_t GetCursorPos(Point& point) override;
  std::int32_t RegOpenKeyExA(HKey key, const char* sub_key, std::uint32_t options,
                             std::uint32_t access, HKey& result) override;
  std::int32_t RegQueryValueExA(HKey key, const char* value_name, std::uint32_t& type,
                                std::span<std::uint8_t> data, std::uint32_t& size) override;
  std::int32_t RegCloseKey(HKey key) override;
  // --- Services: the password libraries, loaded by name when called ---
  std::int32_t PwdChangePasswordA(const char* provider, Hwnd parent, std::uint32_t reserved1,
                                  std::uint32_t reserved2) override;
  std::int32_t VerifyScreenSavePwd(Hwnd hwnd) override;

 protected:
  std::int32_t DoShowCursor(std::int32_t show) override;
  std::int32_t DoSystemParametersInfoA(std::uint32_t action, std::uint32_t param, void* pv,
                                       std::uint32_t win_ini) override;

 private:
  // What the process keeps for each form window.
  struct FormWindow {
    FormWindow(rt::Form& f, rt::PictureDecoder& decoder) : form(&f), frame(decoder) {}
    rt::Form* form = nullptr;
    HWND hwnd = nullptr;
    rt::FormFrame frame;
    std::unique_ptr<NativeControls> controls;
    std::unique_ptr<ScreenCovers> covers;  // the full-screen form's, on the other monitors
    std::string caption;                   // as last given to the window
    bool closing = false;                  // the runtime is destroying it; no notice back
    bool natives_created = false;          // made on the first show
    bool appeared = false;                 // shown at least once
  };

  static LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  LRESULT OnApplicationMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  LRESULT OnFormMessage(FormWindow& window, UINT msg, WPARAM wparam, LPARAM lparam);
  // Log-off or shut-down, which reaches the owner and the saver's window alike: the program
  // ends with the cursor and the running flag put back. True when `msg` was one of those.
  bool OnSessionEnd(UINT msg, WPARAM wparam, LRESULT& result);
  void Paint(FormWindow& window);
  // The window moved to a monitor of another DPI (WM_DPICHANGED): the runtime's screen takes it,
  // and the form is laid out again there in the rectangle the system suggests (its client area
  // the same in twips where it suggests none).
  void FollowDpi(FormWindow& window, int dpi_x, int dpi_y, const RECT* suggested);
  // A form that covers the whole primary monitor gets covers on every other one; after a change
  // of the display it covers the primary monitor again, and the covers follow the others.
  RECT PrimaryMonitor();
  void CoverOtherMonitors(FormWindow& window);
  void FollowDisplay(FormWindow& window);
  // The steps of SyncFormWindow.
  void PlaceWindow(FormWindow& window, const rt::Form& form);
  void ShowAsForm(FormWindow& window, const rt::Form& form);
  FormWindow* Find(HWND hwnd) const;
  FormWindow* Find(const rt::Form& form) const;
  // The form window a message is for: its own or that of the native control it came to.
  FormWindow* FormOfMessage(HWND hwnd) const;
  // Pumps messages while keep_going() holds and the program runs, sleeping until one arrives.
  // The runtime's timers come as a system timer's message, which every loop on the thread
  // dispatches, a dialog's included.
  void RunLoop(const std::function<bool()>& keep_going);

  HINSTANCE instance_;
  std::string command_line_;
  rt::Runtime runtime_;
  WicDecoder wic_;
  // The first frame's pictures decode on a worker while the window system starts.
  rt::PrefetchingDecoder decoder_;
  AccessibleNames* names_;  // nullptr: the system's
  HWND application_window_ = nullptr;
  bool system_timer_set_ = false;
  std::map<HWND, std::unique_ptr<FormWindow>> windows_;
  std::uint64_t clock_frequency_ = 1;
  int screen_width_ = 0;  // the display's, until it changes
  int screen_height_ = 0;
  int dpi_x_ = 0;  // the display's, asked for once, then that of the form window's monitor
  int dpi_y_ = 0;
  int wakeups_ = 0;
  bool asking_password_ = false;  // the password library's dialog is up
};

}  // namespace rivo::win32
