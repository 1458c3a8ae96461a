#include "platform/win32/command_line.h"

#include <windows.h>

#include "platform/runtime/values/utf16.h"
#include "platform/runtime/values/windows_command_line.h"

namespace rivo::win32 {

namespace {

std::u16string Utf16(std::wstring_view text) {
  return std::u16string(text.begin(), text.end());
}

std::wstring Wide(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

// The text a call of the system's writes into a buffer of the size it asks for, growing the
// buffer while the text does not fit (a path longer than MAX_PATH); empty when the call fails.
template <typename Call>
std::wstring Written(Call call) {
  std::wstring text(MAX_PATH, L'\0');
  for (int tries = 0; tries < 4; ++tries) {
    DWORD n = call(text.data(), static_cast<DWORD>(text.size()));
    if (n == 0) return {};
    if (n < text.size()) {
      text.resize(n);
      return text;
    }
    text.resize(n + 1);  // n counts the terminating null when the buffer was too small
  }
  return {};
}

// The program's own path as the system loaded it.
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

// The file system's answers, from the calls the system makes when it starts a program.
class SystemPathNames : public rt::PathNames {
 public:
  std::u16string FullPath(std::u16string_view path) const override {
    std::wstring wide = Wide(path);
    return Utf16(Written([&](wchar_t* buffer, DWORD size) {
      return GetFullPathNameW(wide.c_str(), size, buffer, nullptr);
    }));
  }
  std::u16string LongPath(std::u16string_view full_path) const override {
    std::wstring wide = Wide(full_path);
    return Utf16(Written(
        [&](wchar_t* buffer, DWORD size) { return GetLongPathNameW(wide.c_str(), buffer, size); }));
  }
};

}  // namespace

std::string ProcessArguments() {
  std::u16string command_line = Utf16(GetCommandLineW());
  std::u16string module_path = Utf16(ModulePath());
  SystemPathNames names;
  return rt::Utf16ToUtf8(rt::ArgumentsAfterProgramPath(command_line, module_path, names));
}

}  // namespace rivo::win32
