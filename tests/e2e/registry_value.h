// One registry value under HKEY_CURRENT_USER that a test changes and puts back afterwards.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rivo::e2e {

class RegistryValue {
 public:
  // Remembers the value as it is now; the destructor restores it (or removes it again, and its
  // key when the test created the key).
  RegistryValue(std::wstring key, std::wstring name);
  ~RegistryValue();
  RegistryValue(const RegistryValue&) = delete;
  RegistryValue& operator=(const RegistryValue&) = delete;

  void Remove() const;
  void SetText(const std::wstring& text) const;  // REG_SZ
  void SetDword(DWORD value) const;
  void SetBinary(const std::vector<std::uint8_t>& bytes) const;

  bool Exists() const;
  DWORD Type() const;  // REG_NONE when absent
  // The text of a REG_SZ value; empty when absent or of another type.
  std::optional<std::wstring> Text() const;

 private:
  struct Stored {
    DWORD type;
    std::vector<std::uint8_t> data;
  };
  std::optional<Stored> Read() const;
  void Write(DWORD type, const void* data, DWORD size) const;

  std::wstring key_;
  std::wstring name_;
  bool key_existed_ = false;
  std::optional<Stored> original_;
};

// The registry places the tests work with.
inline constexpr const wchar_t* kIntervalKey = L"Software\\Rivo\\SEC_02";
inline constexpr const wchar_t* kIntervalName = L"Max";
inline constexpr const wchar_t* kLogoKey = L"Software\\Rivo\\CHK_02";
inline constexpr const wchar_t* kLogoName = L"Chk_1";
inline constexpr const wchar_t* kDesktopKey = L"Control Panel\\desktop";
inline constexpr const wchar_t* kPasswordName = L"ScreenSaveUsePassword";

}  // namespace rivo::e2e
