// The tests' stand-in for the system's password library (password.cpl): its check is a modal
// message box over the saver's window, with this title; OK verifies, Cancel refuses.
#pragma once

#include <string>

namespace rivo::e2e {

inline constexpr const wchar_t* kStandInPasswordTitle = L"Rivo test password";

// Where the built stand-in lives; set once by main() from --stand-in-password=.
inline std::wstring& StandInPasswordPath() {
  static std::wstring path;
  return path;
}

}  // namespace rivo::e2e
