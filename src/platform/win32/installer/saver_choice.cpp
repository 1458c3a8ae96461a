/*
 * Reads, writes, compares and encodes the two screen saver values under HKCU\Control
 * Panel\Desktop, keeping each as its exact registry type and bytes so that absence, too, can be
 * put back. ReadSaverChoice takes a snapshot of both, and RestoreSaverChoice writes a snapshot
 * back, deleting the values it holds as absent; ChooseSaver and ForgetSaver are both built on that
 * restore. EncodeSaverChoice and DecodeSaverChoice turn a snapshot into text of the form
 * "type:hex;type:hex", with "-" for an absent value, and back. NamesOneOf matches the saver path
 * against given files by plain text and by normalized path.
 */
#include "saver_choice.h"

#include <cstring>
#include <cwchar>

namespace rivo::win32::installer {

namespace {

constexpr const wchar_t* kDesktopKey = L"Control Panel\\Desktop";
constexpr const wchar_t* kSaverName = L"SCRNSAVE.EXE";
constexpr const wchar_t* kActiveName = L"ScreenSaveActive";

// The first call only learns whether the value exists, and its type and size; an absent or
// unreadable value gives nullopt.
std::optional<StoredValue> ReadValue(HKEY key, const wchar_t* name) {
  DWORD type = REG_NONE, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  StoredValue value{type, std::vector<std::uint8_t>(size)};
  // The value may change between the two calls; read until the size holds.
  LONG status = ERROR_MORE_DATA;
  while (status == ERROR_MORE_DATA) {
    size = static_cast<DWORD>(value.data.size());
    status = RegQueryValueExW(key, name, nullptr, &value.type, value.data.data(), &size);
    // ERROR_MORE_DATA reports the size now needed, so the buffer grows to it and the read is tried
    // again.
    if (status == ERROR_MORE_DATA) value.data.resize(size);
  }
  if (status != ERROR_SUCCESS) return std::nullopt;
  // The successful read may report fewer bytes than the buffer holds; trimming keeps operator==
  // comparing only stored bytes.
  value.data.resize(size);
  return value;
}

// nullopt deletes the value, and an already missing value counts as success, so restoring an
// absence twice is harmless.
LONG WriteValue(HKEY key, const wchar_t* name, const std::optional<StoredValue>& value) {
  if (!value) {
    LONG status = RegDeleteValueW(key, name);
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
  }
  return RegSetValueExW(key, name, 0, value->type, value->data.data(),
                        static_cast<DWORD>(value->data.size()));
}

// The bytes include the terminating null, as REG_SZ data is stored: L"1" gives (1 + 1) * 2 = 4
// bytes.
StoredValue Text(const std::wstring& text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.c_str());
  return {REG_SZ, std::vector<std::uint8_t>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t))};
}

// The text of a string value, without its terminating nulls.
std::wstring TextOf(const StoredValue& value) {
  // Any other type reads as empty text, so it never names a file, and Active parses it as 0.
  if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return L"";
  std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), value.data.data(), text.size() * sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

// Closes the desktop key when it goes away.
class DesktopKey {
 public:
  // Only with `create` is a missing key made; otherwise a missing key leaves ERROR_FILE_NOT_FOUND
  // in the status, which RestoreSaverChoice takes as nothing to remove.
  explicit DesktopKey(bool create) {
    status_ = create ? RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0,
                                       KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr)
                     : RegOpenKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0,
                                     KEY_QUERY_VALUE | KEY_SET_VALUE, &key_);
  }
  ~DesktopKey() {
    if (status_ == ERROR_SUCCESS) RegCloseKey(key_);
  }
  DesktopKey(const DesktopKey&) = delete;
  DesktopKey& operator=(const DesktopKey&) = delete;
  LONG status() const { return status_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
  LONG status_ = ERROR_SUCCESS;
};

// The long, absolute form of a path, for comparing; the absolute form where the file is gone.
std::wstring Normalized(const std::wstring& path) {
  // Called with no buffer, GetFullPathNameW returns the size including the null; the second call
  // returns the length without it, hence the resize. GetLongPathNameW fails for a file that no
  // longer exists, and the full form is returned.
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  full.resize(GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
  size = GetLongPathNameW(full.c_str(), nullptr, 0);
  if (size == 0) return full;
  std::wstring long_form(size, L'\0');
  long_form.resize(GetLongPathNameW(full.c_str(), long_form.data(), size));
  return long_form;
}

// The short (8.3) form of an existing file's path; the path itself where it has none.
std::wstring ShortForm(const std::wstring& path) {
  DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (size == 0) return path;
  std::wstring short_form(size, L'\0');
  short_form.resize(GetShortPathNameW(path.c_str(), short_form.data(), size));
  return short_form.empty() ? path : short_form;
}

// TRUE makes the ordinal comparison ignore case.
bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// An empty side never matches, so an absent or non-string saver, or an empty path passed in, names
// nothing.
bool NamesFile(const std::wstring& named, const std::wstring& file) {
  if (named.empty() || file.empty()) return false;
  return SameText(named, file) || SameText(Normalized(named), Normalized(file));
}

// Only a REG_DWORD of exactly four bytes is read as a number; anything else is parsed as decimal
// text, so "1" is active and "0" or "x" is not.
bool Active(const std::optional<StoredValue>& value) {
  if (!value) return false;
  if (value->type == REG_DWORD && value->data.size() == sizeof(DWORD)) {
    DWORD number = 0;
    std::memcpy(&number, value->data.data(), sizeof(number));
    return number != 0;
  }
  return std::wcstol(TextOf(*value).c_str(), nullptr, 10) != 0;
}

// Each byte becomes two lowercase digits, high nibble first: REG_SZ "1" (type 1, bytes 31 00 00
// 00) gives "1:31000000".
void AppendValue(std::wstring& text, const std::optional<StoredValue>& value) {
  if (!value) {
    text += L'-';
    return;
  }
  text += std::to_wstring(value->type);
  text += L':';
  constexpr const wchar_t* kDigits = L"0123456789abcdef";
  for (std::uint8_t byte : value->data) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
}

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// The outer nullopt means malformed text, the inner one an absent value. The type needs at least
// one decimal digit, and the hex part needs an even length in either case; "1:" is a REG_SZ with
// no bytes.
std::optional<std::optional<StoredValue>> ParseValue(const std::wstring& text) {
  if (text == L"-") return std::optional<StoredValue>{};
  std::size_t colon = text.find(L':');
  if (colon == 0 || colon == std::wstring::npos) return std::nullopt;
  StoredValue value;
  for (std::size_t i = 0; i < colon; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
    value.type = value.type * 10 + static_cast<DWORD>(text[i] - L'0');
  }
  std::wstring hex = text.substr(colon + 1);
  if (hex.size() % 2 != 0) return std::nullopt;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    value.data.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return std::optional<StoredValue>{value};
}

}  // namespace

SaverChoice ReadSaverChoice() {
  HKEY key = nullptr;
  // A key that cannot be opened yields a choice with both values absent.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return {};
  }
  SaverChoice choice{ReadValue(key, kSaverName), ReadValue(key, kActiveName)};
  RegCloseKey(key);
  return choice;
}

LONG RestoreSaverChoice(const SaverChoice& choice) {
  // The key is created only when something is to be written; an all-absent choice just opens it.
  DesktopKey key(choice.saver || choice.active);
  if (key.status() == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;  // nothing there, nothing to be
  if (key.status() != ERROR_SUCCESS) return key.status();
  // Both writes are tried even when the first fails; the first error is the one returned.
  LONG saver = WriteValue(key.get(), kSaverName, choice.saver);
  LONG active = WriteValue(key.get(), kActiveName, choice.active);
  return saver != ERROR_SUCCESS ? saver : active;
}

LONG ChooseSaver(const std::wstring& saver) {
  return RestoreSaverChoice({Text(ShortForm(saver)), Text(L"1")});
}

bool NamesOneOf(const SaverChoice& choice, const std::vector<std::wstring>& own_paths) {
  if (!choice.saver) return false;
  std::wstring named = TextOf(*choice.saver);
  for (const std::wstring& own : own_paths) {
    if (NamesFile(named, own)) return true;
  }
  return false;
}

LONG ForgetSaver(const SaverChoice& read) {
  // Only SCRNSAVE.EXE is compared, by type and bytes; if it differs from `read`, a choice has been
  // made since and both values stay.
  if (ReadSaverChoice().saver != read.saver) return ERROR_SUCCESS;
  return RestoreSaverChoice({});
}

void NotifySession(const SaverChoice& now) {
  // Without SPIF_UPDATEINIFILE: the values are already written as they must stay; this only
  // updates the session's own state and asks it to tell the others.
  SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, Active(now.active) ? TRUE : FALSE, nullptr,
                        SPIF_SENDCHANGE);
  // The system broadcasts only what it writes itself, so the change is announced here too. A
  // hung window must not hold the installation up.
  DWORD_PTR result = 0;
  // The lParam names the section that changed, and each window gets at most 2000 ms.
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETSCREENSAVEACTIVE,
                      reinterpret_cast<LPARAM>(kDesktopKey), SMTO_ABORTIFHUNG, 2000, &result);
}

// Both absent encode as "-;-".
std::wstring EncodeSaverChoice(const SaverChoice& choice) {
  std::wstring text;
  AppendValue(text, choice.saver);
  text += L';';
  AppendValue(text, choice.active);
  return text;
}

std::optional<SaverChoice> DecodeSaverChoice(const std::wstring& text) {
  // Neither a value's text nor its hex digits hold ';', so the first one always separates the two
  // halves, and both halves must parse.
  std::size_t semicolon = text.find(L';');
  if (semicolon == std::wstring::npos) return std::nullopt;
  auto saver = ParseValue(text.substr(0, semicolon));
  auto active = ParseValue(text.substr(semicolon + 1));
  if (!saver || !active) return std::nullopt;
  return SaverChoice{*saver, *active};
}

}  // namespace rivo::win32::installer
