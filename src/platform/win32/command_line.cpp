#include "platform/win32/command_line.h"

#include <windows.h>

#include "platform/runtime/values/utf16.h"
#include "platform/runtime/values/windows_command_line.h"

namespace rivo::win32 {

namespace {

std::u16string Utf16(std::wstring_view text) {
  return std::u16string(text.begin(), text.end());
}

// The program's own path as the system loaded it; a path longer than MAX_PATH gets the room it
// needs.
std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::string ProcessArguments() {
  std::u16string command_line = Utf16(GetCommandLineW());
  std::u16string module_path = Utf16(ModulePath());
  return rt::Utf16ToUtf8(rt::ArgumentsAfterProgramPath(command_line, module_path));
}

}  // namespace rivo::win32
