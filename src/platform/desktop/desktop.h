#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/hwnd.h"
#include "platform/runtime/images/form_frame.h"
#include "platform/services.h"

namespace rivo::desktop {

struct Window;

// What the desktop asks of the program whose windows it holds: to hear that a form's window went
// (while the window table still has it) and to take a message posted to one of its windows.
class DesktopNotices {
 public:
  virtual void WindowDestroyed(Window& window) = 0;
  virtual void MessageArrived(Window& window, std::uint32_t message) = 0;

 protected:
  ~DesktopNotices() = default;
};

// A window as the saver's window calls see it.
struct Window {
  Hwnd handle = 0;
  std::string title;
  Rect rect;  // screen pixels
  std::int32_t style = 0;
  Hwnd parent = 0;
  Hwnd owner = 0;
  bool topmost = false;
  DesktopNotices* process = nullptr;  // nullptr: another program's window (a host to draw in)
  rt::Form* form = nullptr;
  bool application_window = false;       // the hidden window that owns a program's forms
  std::unique_ptr<rt::FormFrame> frame;  // what a form window shows
};

// The window system as the saver's window calls know it: the window table, the messages posted
// to its windows, the foreground window and the two pieces of system state the saver changes.
// One desktop may be shared by several programs (the headless desktop of the tests, where a
// second copy finds the first one's window) or hold one program's windows only (a Linux back
// end, where every form lives in one host window).
class Desktop {
 public:
  // Handles are given out from `first_handle` in steps of `handle_step`.
  explicit Desktop(Hwnd first_handle = 0x10010, Hwnd handle_step = 4);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Makes a window; without a process it stands for another program's window.
  Hwnd CreateWindow(std::string title, Rect rect, std::int32_t style = 0, Hwnd parent = 0,
                    Hwnd owner = 0, DesktopNotices* process = nullptr);
  // Enters another program's window under the handle its system gives it, which must lie
  // outside the handles this desktop gives out.
  void AddHostWindow(Hwnd handle, Rect rect);
  // Destroys a window with its children and the windows it owns; programs whose forms lived in
  // them see their forms' windows go away.
  void DestroyWindow(Hwnd handle);
  Window* FindWindow(Hwnd handle);
  const std::map<Hwnd, Window>& Windows() const { return windows_; }
  // A top-level window with this title, compared without regard to case; 0 when none.
  Hwnd TopLevelWindowTitled(std::string_view title) const;

  // Queues a message for a window of the table; false when there is no such window.
  bool PostMessage(Hwnd hwnd, std::uint32_t message);
  // Delivers the messages posted so far, and those they post in turn, to their windows' programs.
  void PumpMessages();

  // --- System state ---
  std::int32_t cursor_display_count = 0;
  bool screen_saver_running = false;
  Hwnd foreground = 0;

 private:
  std::map<Hwnd, Window> windows_;
  Hwnd next_handle_;
  Hwnd handle_step_;
  std::deque<std::pair<Hwnd, std::uint32_t>> posted_;
};

}  // namespace rivo::desktop
