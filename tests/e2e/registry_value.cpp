/*
 * Keeps one value under HKEY_CURRENT_USER changeable for a test and puts it back afterwards. The
 * constructor records whether the key existed and the value's original type and bytes. The
 * destructor either writes those bytes back or deletes the value, and then deletes the key too if
 * the key was new and is now empty. The setters all go through Write, which creates the key when
 * needed and throws on failure. The readers go through Read, which yields nothing when the key or
 * the value is missing.
 */
#include "registry_value.h"

#include <stdexcept>

namespace rivo::e2e {

namespace {

bool KeyExists(const std::wstring& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(handle);
  return true;
}

bool KeyIsEmpty(const std::wstring& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) {
    return false;
  }
  DWORD subkeys = 0, values = 0;
  RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                   nullptr, nullptr, nullptr);
  RegCloseKey(handle);
  return subkeys == 0 && values == 0;
}

}  // namespace

RegistryValue::RegistryValue(std::wstring key, std::wstring name)
    : key_(std::move(key)), name_(std::move(name)) {
  key_existed_ = KeyExists(key_);
  original_ = Read();
}

// RegDeleteKeyW removes only a key without subkeys, so the key is deleted only when it held
// nothing of its own. A key that could not be opened is treated as not empty and left in place.
RegistryValue::~RegistryValue() {
  if (original_) {
    Write(original_->type, original_->data.data(), static_cast<DWORD>(original_->data.size()));
    return;
  }
  Remove();
  if (!key_existed_ && KeyIsEmpty(key_)) RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
}

// The first query gets the size and the second fills the buffer. The buffer is then resized to the
// size the second call reports. A missing key or value gives nullopt; a zero-length value gives a
// Stored with empty data.
std::optional<RegistryValue::Stored> RegistryValue::Read() const {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_QUERY_VALUE, &handle) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  Stored stored{REG_NONE, {}};
  DWORD size = 0;
  LONG status = RegQueryValueExW(handle, name_.c_str(), nullptr, &stored.type, nullptr, &size);
  if (status == ERROR_SUCCESS) {
    stored.data.resize(size);
    status =
        RegQueryValueExW(handle, name_.c_str(), nullptr, &stored.type, stored.data.data(), &size);
    stored.data.resize(size);
  }
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return stored;
}

// RegCreateKeyExW opens the key or creates it, so a first write to an absent key succeeds. Any
// failure throws instead of returning.
void RegistryValue::Write(DWORD type, const void* data, DWORD size) const {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &handle, nullptr) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot create a registry key");
  }
  LONG status =
      RegSetValueExW(handle, name_.c_str(), 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS) throw std::runtime_error("cannot write a registry value");
}

// A key that cannot be opened means there is nothing to delete, so the function returns quietly.
void RegistryValue::Remove() const {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_SET_VALUE, &handle) != ERROR_SUCCESS) {
    return;
  }
  RegDeleteValueW(handle, name_.c_str());
  RegCloseKey(handle);
}

void RegistryValue::SetText(const std::wstring& text) const {
  // The size includes the terminating null. For example, "ab" is written as 3 × 2 = 6 bytes.
  Write(REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void RegistryValue::SetDword(DWORD value) const {
  Write(REG_DWORD, &value, sizeof(value));
}

void RegistryValue::SetBinary(const std::vector<std::uint8_t>& bytes) const {
  Write(REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}

bool RegistryValue::Exists() const {
  return Read().has_value();
}

DWORD RegistryValue::Type() const {
  auto stored = Read();
  return stored ? stored->type : REG_NONE;
}

// Only REG_SZ values are read as text. The bytes are divided into wide characters, and the text is
// cut at the first null. For example, 6 bytes holding "ab" and a null give "ab".
std::optional<std::wstring> RegistryValue::Text() const {
  auto stored = Read();
  if (!stored || stored->type != REG_SZ) return std::nullopt;
  std::wstring text(reinterpret_cast<const wchar_t*>(stored->data.data()),
                    stored->data.size() / sizeof(wchar_t));
  return text.substr(0, text.find(L'\0'));
}

}  // namespace rivo::e2e
