// What the adapter's tests look at in the system around the program: the cursor's display count,
// the screen-saver-running flag, registry values to put back, and the error message box.
#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rivo::win32::testing {

// The cursor's display count of this thread, read without changing it.
inline int CursorCount() {
  ShowCursor(TRUE);
  return ShowCursor(FALSE);
}

// The system's screen-saver-running flag; nullopt where the system does not report it.
inline std::optional<bool> ScreenSaverRunning() {
  BOOL running = FALSE;
  if (!SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &running, 0)) return std::nullopt;
  return running != FALSE;
}

// Keeps a registry value as it was before the test and puts it back (or removes it) afterwards.
class SavedRegistryValue {
 public:
  SavedRegistryValue(std::wstring key, std::wstring name)
      : key_(std::move(key)), name_(std::move(name)) {
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), RRF_RT_ANY, &type_, nullptr,
                     &size) == ERROR_SUCCESS) {
      data_.resize(size);
      RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), RRF_RT_ANY, &type_, data_.data(),
                   &size);
      data_.resize(size);
      existed_ = true;
    }
  }
  ~SavedRegistryValue() {
    if (existed_) {
      RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), type_, data_.data(),
                      static_cast<DWORD>(data_.size()));
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str());
    }
  }
  SavedRegistryValue(const SavedRegistryValue&) = delete;
  SavedRegistryValue& operator=(const SavedRegistryValue&) = delete;

  void SetDword(DWORD value) {
    RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), REG_DWORD, &value,
                    sizeof value);
  }
  void SetText(const std::wstring& text) {
    RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  void Remove() { RegDeleteKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str()); }

 private:
  std::wstring key_, name_;
  DWORD type_ = 0;
  std::vector<BYTE> data_;
  bool existed_ = false;
};

// Waits on its own thread for a message box of this process with the given title, notes its
// text and what the system looked like while it was up, and closes it with OK; after `hold_ms`,
// during which it counts the boxes of that title that come up beside it.
class MessageBoxWatcher {
 public:
  explicit MessageBoxWatcher(std::wstring title, DWORD hold_ms = 0)
      : title_(std::move(title)), hold_ms_(hold_ms) {
    thread_ = std::thread([this] { Watch(); });
  }
  ~MessageBoxWatcher() {
    stop_ = true;
    thread_.join();
  }
  MessageBoxWatcher(const MessageBoxWatcher&) = delete;
  MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

  // Valid once the program has ended.
  bool Seen() const { return seen_; }
  const std::wstring& Text() const { return text_; }
  std::optional<bool> RunningFlagWhileShown() const { return running_while_shown_; }
  // The most boxes of the title that were up at once while the first was held.
  int MostAtOnce() const { return most_at_once_; }

 private:
  void Watch() {
    for (int i = 0; i < 1500 && !stop_; ++i) {  // up to 30 s
      HWND box = FindWindowW(L"#32770", title_.c_str());
      DWORD pid = 0;
      if (box) GetWindowThreadProcessId(box, &pid);
      if (box && pid == GetCurrentProcessId()) {
        running_while_shown_ = ScreenSaverRunning();
        text_ = StaticText(box);
        for (DWORD held = 0; held < hold_ms_ && !stop_; held += 20) {
          most_at_once_ = std::max(most_at_once_.load(), static_cast<int>(Boxes().size()));
          Sleep(20);
        }
        most_at_once_ = std::max(most_at_once_.load(), static_cast<int>(Boxes().size()));
        seen_ = true;
        for (HWND each : Boxes()) PostMessageW(each, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(20);
    }
  }
  // The boxes of the title that this process shows now.
  std::vector<HWND> Boxes() const {
    struct Search {
      const std::wstring* title;
      std::vector<HWND> found;
    } search{&title_, {}};
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
          auto* s = reinterpret_cast<Search*>(param);
          wchar_t cls[32] = {}, text[256] = {};
          DWORD pid = 0;
          GetWindowThreadProcessId(hwnd, &pid);
          GetClassNameW(hwnd, cls, 32);
          GetWindowTextW(hwnd, text, 256);
          if (pid == GetCurrentProcessId() && wcscmp(cls, L"#32770") == 0 && *s->title == text &&
              IsWindowVisible(hwnd)) {
            s->found.push_back(hwnd);
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  // The message: the longest text of the box's static controls (the icon's is empty).
  static std::wstring StaticText(HWND box) {
    std::wstring best;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      wchar_t cls[32] = {}, text[512] = {};
      GetClassNameW(c, cls, 32);
      if (_wcsicmp(cls, L"Static") != 0) continue;
      GetWindowTextW(c, text, 512);
      if (wcslen(text) > best.size()) best = text;
    }
    return best;
  }

  std::wstring title_;
  DWORD hold_ms_ = 0;
  std::atomic<int> most_at_once_{0};
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> seen_{false};
  std::wstring text_;
  std::optional<bool> running_while_shown_;
};

}  // namespace rivo::win32::testing
