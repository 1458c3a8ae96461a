/*
 * Reads and writes per-user text settings in the registry under HKEY_CURRENT_USER, converting
 * between UTF-8 and UTF-16. Reading only opens the key for queries and yields nullopt on any
 * failure; writing creates the key path as needed and reports success as a bool.
 */
#include "platform/win32/registry_settings.h"

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/runtime/values/registry_text.h"
#include "platform/win32/wide_text.h"

namespace rivo::win32 {

namespace {

// For app "A" and section "B" this gives L"Software\\A\\B", relative to HKEY_CURRENT_USER.
std::wstring KeyPath(std::string_view app, std::string_view section) {
  return L"Software\\" + Widen(app) + L"\\" + Widen(section);
}

}  // namespace

std::optional<std::string> ReadRegistrySetting(std::string_view app, std::string_view section,
                                               std::string_view key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(app, section).c_str(), 0, KEY_QUERY_VALUE,
                    &handle) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring name = Widen(key);
  std::optional<std::string> result;
  DWORD type = 0, size = 0;
  // The value may change size between the two calls; ask again until it fits.
  for (int attempt = 0; attempt < 4; ++attempt) {
    // The first call only asks for the size and type; any other type than REG_SZ or REG_EXPAND_SZ
    // ends the loop with nullopt.
    if (RegQueryValueExW(handle, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
      break;
    }
    // One extra zeroed wchar_t keeps the text terminated even when the stored value lacks its own
    // terminator.
    std::vector<std::uint8_t> buffer(size + sizeof(wchar_t), 0);
    DWORD got = static_cast<DWORD>(buffer.size());
    LONG status = RegQueryValueExW(handle, name.c_str(), nullptr, &type, buffer.data(), &got);
    // The value grew since the size query; after four such attempts the result stays nullopt.
    if (status == ERROR_MORE_DATA) continue;
    if (status == ERROR_SUCCESS) {
      // `got` is the number of bytes actually written, which may be less than the buffer.
      result = rt::RegistryText(type, std::span<const std::uint8_t>(buffer.data(), got));
    }
    break;
  }
  RegCloseKey(handle);
  return result;
}

bool WriteRegistrySetting(std::string_view app, std::string_view section, std::string_view key,
                          std::string_view text) {
  HKEY handle = nullptr;
  // Missing keys along the path are created; an existing key is simply opened for setting values.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath(app, section).c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &handle,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  std::wstring value = Widen(text);
  // The size counts the terminating null: "ab" is 3 wide characters, 6 bytes.
  LONG status = RegSetValueExW(handle, Widen(key).c_str(), 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return status == ERROR_SUCCESS;
}

}  // namespace rivo::win32
