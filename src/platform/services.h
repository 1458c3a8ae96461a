#pragma once

// The window-system and password services: the system calls the saver makes by name, with the
// arguments and results it relies on. The Windows adapter makes the real calls; the headless
// adapter stands in for them.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/hwnd.h"

namespace rivo {

using HKey = std::uintptr_t;

inline constexpr HKey kHkeyCurrentUser = 0x80000001u;
inline constexpr std::uint32_t kKeyQueryValue = 1;
inline constexpr std::int32_t kErrorSuccess = 0;
inline constexpr std::int32_t kErrorFileNotFound = 2;
inline constexpr std::int32_t kErrorMoreData = 234;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

inline constexpr Hwnd kHwndTopmost = -1;
inline constexpr std::uint32_t kSwpNoSize = 0x0001;
inline constexpr std::uint32_t kSwpNoMove = 0x0002;
inline constexpr std::uint32_t kSpiSetScreenSaverRunning = 97;
inline constexpr std::int32_t kCursorHide = 0;   // ShowCursor's argument: FALSE
inline constexpr std::int32_t kCursorShow = -1;  // and TRUE, all bits set
inline constexpr std::int32_t kGwlStyle = -16;
inline constexpr std::int32_t kWsChild = 0x40000000;
inline constexpr std::int32_t kWsVisible = 0x10000000;
inline constexpr std::int32_t kWsPopup = static_cast<std::int32_t>(0x80000000u);
inline constexpr std::uint32_t kGwOwner = 4;
inline constexpr std::uint32_t kWmClose = 0x0010;

struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct Point {
  std::int32_t x = 0, y = 0;
};

class Services {
 public:
  virtual ~Services() = default;

  // user32
  virtual Hwnd FindWindowA(const char* class_name, const char* window_name) = 0;
  virtual Hwnd GetForegroundWindow() = 0;
  virtual std::int32_t SetWindowPos(Hwnd hwnd, Hwnd insert_after, std::int32_t x, std::int32_t y,
                                    std::int32_t cx, std::int32_t cy, std::uint32_t flags) = 0;
  virtual std::int32_t GetWindowRect(Hwnd hwnd, Rect& rect) = 0;
  virtual std::int32_t GetWindowLongA(Hwnd hwnd, std::int32_t index) = 0;
  virtual std::int32_t SetWindowLongA(Hwnd hwnd, std::int32_t index, std::int32_t value) = 0;
  virtual Hwnd SetParent(Hwnd child, Hwnd new_parent) = 0;
  virtual Hwnd GetWindow(Hwnd hwnd, std::uint32_t command) = 0;
  virtual std::int32_t PostMessageA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wparam,
                                    std::intptr_t lparam) = 0;
  virtual std::int32_t GetCursorPos(Point& point) = 0;

  // advapi32. `size` is the buffer's size on the way in and the value's size on the way out;
  // a value larger than the buffer gives kErrorMoreData.
  virtual std::int32_t RegOpenKeyExA(HKey key, const char* sub_key, std::uint32_t options,
                                     std::uint32_t access, HKey& result) = 0;
  virtual std::int32_t RegQueryValueExA(HKey key, const char* value_name, std::uint32_t& type,
                                        std::span<std::uint8_t> data, std::uint32_t& size) = 0;
  virtual std::int32_t RegCloseKey(HKey key) = 0;

  // mpr.dll and password.cpl, loaded at run time: a missing library or entry point raises the
  // runtime's error for it.
  virtual std::int32_t PwdChangePasswordA(const char* provider, Hwnd parent,
                                          std::uint32_t reserved1, std::uint32_t reserved2) = 0;
  virtual std::int32_t VerifyScreenSavePwd(Hwnd hwnd) = 0;

  // The two calls that change the system's state go through here, so that whatever ends the
  // program can put the cursor and the running flag back (RestoreSystemState).
  std::int32_t ShowCursor(std::int32_t show);
  std::int32_t SystemParametersInfoA(std::uint32_t action, std::uint32_t param, void* pv,
                                     std::uint32_t win_ini);

  // Shows the cursor again if this process left it hidden, and clears the screen-saver-running
  // flag if this process set it.
  void RestoreSystemState();

 protected:
  virtual std::int32_t DoShowCursor(std::int32_t show) = 0;
  virtual std::int32_t DoSystemParametersInfoA(std::uint32_t action, std::uint32_t param, void* pv,
                                               std::uint32_t win_ini) = 0;

 private:
  bool cursor_hidden_ = false;  // our last ShowCursor left the count negative
  bool running_flag_set_ = false;
};

}  // namespace rivo
