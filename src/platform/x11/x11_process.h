#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/imaging/jpeg_gif_decoder.h"
#include "platform/runtime/images/form_frame.h"
#include "platform/runtime/platform.h"
#include "platform/runtime/dispatch/runtime.h"
#include "platform/services.h"
#include "platform/x11/frame_presenter.h"
#include "platform/x11/options.h"
#include "platform/x11/settings_file.h"

namespace rivo::x11 {

// The window the slideshow is drawn on, and whose it is.
struct Host {
  ::Window window = 0;
  bool own = false;  // made by this program (--window); otherwise another program's
  int width = 0;
  int height = 0;
  Visual* visual = nullptr;
  int depth = 0;
};

// The saver's program on an X display. It supplies both contracts to one run of the saver at a
// time, drawn on the host window: the full-screen slideshow when the window is at least 800 x 600,
// the preview otherwise. A new size starts a new run laid out for it.
//
// Every form of a run lives in the host window, so the saver's window calls act on forms of this
// program only: nothing of a window that belongs to another program (its title, styles, parent
// or stacking) is ever changed. The running flag and the password flag mean nothing here.
class X11Process : public rt::Platform, public Services {
 public:
  X11Process(Display* display, Host host, const Options& options, SettingsFile settings,
             int signal_fd);
  ~X11Process() override;

  // What ended a run of the event loop.
  enum class Outcome { kEnded, kResized };

  // Starts a run of the saver on this runtime (made on this process) for the host's size.
  void Attach(rt::Runtime& runtime);
  // Delivers events until the program ends or the host window changes size.
  Outcome RunUntilEndedOrResized();
  // Ends the attached run without ending the program, so that a new one can start.
  void Detach();
  int ExitCode() const { return exit_code_; }

  // --- rt::Platform ---
  std::string CommandLine() override;
  rt::ScreenMetrics Screen() override;
  std::uint64_t NowMs() override;
  void ScheduleTimers(std::optional<std::uint64_t> due_ms) override;
  double SecondsSinceMidnight() override;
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
  std::int32_t GetCursorPos(Point& point) override;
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

 private:
  // A form's window: a place in the host window, known only to this program.
  struct FormWindow {
    rt::Form* form = nullptr;
    std::int32_t style = 0;
    Hwnd parent = 0;
    std::unique_ptr<rt::FormFrame> frame;
  };

  void HandleEvent(XEvent& event);
  void HostGone();
  void DeliverPosted();
  void PresentStale();
  void PutFrame(int x, int y, int width, int height);
  rt::Form* ShownForm() const;
  FormWindow* FindFormWindow(Hwnd hwnd);
  bool Ended() const { return !runtime_ || runtime_->Ended(); }
  void EndProgram(int exit_code);

  Display* display_;
  Host host_;
  Options options_;
  SettingsFile settings_;
  int signal_fd_;
  Atom wm_delete_window_ = 0;
  Cursor blank_cursor_ = 0;

  rt::Runtime* runtime_ = nullptr;
  bool detaching_ = false;
  bool resized_ = false;
  std::optional<std::uint64_t> timers_due_;  // when the runtime's next timer event is due
  int exit_code_ = 0;
  int cursor_count_ = 0;
  std::map<Hwnd, FormWindow> form_windows_;
  Hwnd next_handle_;
  Hwnd application_window_;  // the forms' owner: a WM_CLOSE to it ends the program
  std::deque<std::pair<Hwnd, std::uint32_t>> posted_;

  FramePresenter presenter_;
  imaging::JpegGifDecoder decoder_;  // in the order the presenter takes as it is
  bool stale_ = false;  // a shown form's frame changed since it was last put on the window
};

}  // namespace rivo::x11
