// The window-system, registry and password calls the saver makes, passed on to the system as
// they are; only the types change.
#include <algorithm>

#include "platform/win32/handles.h"
#include "platform/win32/password_library.h"
#include "platform/win32/win32_process.h"

namespace rivo::win32 {

namespace {

// The saver passes HKEY_CURRENT_USER by its 32-bit value; on 64-bit Windows the predefined
// handle is that value sign-extended.
HKEY ToHkey(HKey key) {
  // Any other value is a key handle that RegOpenKeyExA below handed out, cast back unchanged.
  if (key == kHkeyCurrentUser) return HKEY_CURRENT_USER;
  return reinterpret_cast<HKEY>(key);
}

}  // namespace

Hwnd Win32Process::FindWindowA(const char* class_name, const char* window_name) {
  return FromHwnd(::FindWindowA(class_name, window_name));
}

Hwnd Win32Process::GetForegroundWindow() {
  return FromHwnd(::GetForegroundWindow());
}

std::int32_t Win32Process::SetWindowPos(Hwnd hwnd, Hwnd insert_after, std::int32_t x,
                                        std::int32_t y, std::int32_t cx, std::int32_t cy,
                                        std::uint32_t flags) {
  return ::SetWindowPos(ToHwnd(hwnd), ToHwnd(insert_after), x, y, cx, cy, flags);
}

std::int32_t Win32Process::GetWindowRect(Hwnd hwnd, Rect& rect) {
  // Zero-initialised so that a failed call leaves nothing half-read; `rect` is written only on
  // success, and the caller's value stays otherwise.
  RECT r{};
  BOOL ok = ::GetWindowRect(ToHwnd(hwnd), &r);
  if (ok) rect = {r.left, r.top, r.right, r.bottom};
  return ok;
}

std::int32_t Win32Process::GetWindowLongA(Hwnd hwnd, std::int32_t index) {
  return ::GetWindowLongA(ToHwnd(hwnd), index);
}

std::int32_t Win32Process::SetWindowLongA(Hwnd hwnd, std::int32_t index, std::int32_t value) {
  return ::SetWindowLongA(ToHwnd(hwnd), index, value);
}

Hwnd Win32Process::SetParent(Hwnd child, Hwnd new_parent) {
  return FromHwnd(::SetParent(ToHwnd(child), ToHwnd(new_parent)));
}

Hwnd Win32Process::GetWindow(Hwnd hwnd, std::uint32_t command) {
  return FromHwnd(::GetWindow(ToHwnd(hwnd), command));
}

std::int32_t Win32Process::PostMessageA(Hwnd hwnd, std::uint32_t message, std::uintptr_t wparam,
                                        std::intptr_t lparam) {
  return ::PostMessageA(ToHwnd(hwnd), message, wparam, lparam);
}

std::int32_t Win32Process::GetCursorPos(Point& point) {
  // As with the rectangle above, `point` keeps the caller's value when the call fails.
  POINT p{};
  BOOL ok = ::GetCursorPos(&p);
  if (ok) point = {p.x, p.y};
  return ok;
}

std::int32_t Win32Process::RegOpenKeyExA(HKey key, const char* sub_key, std::uint32_t options,
                                         std::uint32_t access, HKey& result) {
  HKEY opened = nullptr;
  LONG status = ::RegOpenKeyExA(ToHkey(key), sub_key, options, access, &opened);
  // `result` is set only on success, so a failed open leaves the caller's key untouched and there
  // is nothing to close.
  if (status == ERROR_SUCCESS) result = reinterpret_cast<HKey>(opened);
  return status;
}

std::int32_t Win32Process::RegQueryValueExA(HKey key, const char* value_name, std::uint32_t& type,
                                            std::span<std::uint8_t> data, std::uint32_t& size) {
  DWORD value_type = 0;
  // The system may write no more than both the caller's stated size and the span allow: with size
  // 512 and a span of 256 bytes, 256. On return `size` holds the system's count, which with
  // ERROR_MORE_DATA is the size the value needs.
  auto capacity = static_cast<DWORD>(std::min<std::size_t>(size, data.size()));
  LONG status =
      ::RegQueryValueExA(ToHkey(key), value_name, nullptr, &value_type, data.data(), &capacity);
  // Copied back whatever the status, so a failed query reports a type too.
  type = value_type;
  size = capacity;
  return status;
}

std::int32_t Win32Process::RegCloseKey(HKey key) {
  return ::RegCloseKey(ToHkey(key));
}

std::int32_t Win32Process::PwdChangePasswordA(const char* provider, Hwnd parent,
                                              std::uint32_t reserved1, std::uint32_t reserved2) {
  using Fn = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);
  // Loaded by name on each call rather than linked, so the program starts where the library is
  // absent.
  PasswordLibrary library("mpr.dll");
  auto change = library.Entry<Fn>("PwdChangePasswordA");
  return static_cast<std::int32_t>(change(provider, ToHwnd(parent), reserved1, reserved2));
}

std::int32_t Win32Process::VerifyScreenSavePwd(Hwnd hwnd) {
  using Fn = BOOL(WINAPI*)(HWND);
  PasswordLibrary library("password.cpl");
  auto verify = library.Entry<Fn>("VerifyScreenSavePwd");
  // Its dialog is the saver's own: while it asks, the saver losing the foreground ends nothing.
  asking_password_ = true;
  BOOL answer = verify(ToHwnd(hwnd));
  // Cleared as soon as the dialog returns, so the saver losing the foreground counts again.
  asking_password_ = false;
  return answer;
}

std::int32_t Win32Process::DoShowCursor(std::int32_t show) {
  // The system's display counter goes up for nonzero `show` and down for zero; the cursor shows
  // while it is zero or more, and the new count is returned.
  return ::ShowCursor(show != 0);
}

std::int32_t Win32Process::DoSystemParametersInfoA(std::uint32_t action, std::uint32_t param,
                                                   void* pv, std::uint32_t win_ini) {
  // `pv` is read or written as `action` demands; nothing here checks its type.
  return ::SystemParametersInfoA(action, param, pv, win_ini);
}

}  // namespace rivo::win32
