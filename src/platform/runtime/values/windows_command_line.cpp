#include "platform/runtime/values/windows_command_line.h"

namespace rivo::rt {

namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

// The file system ignores the case of letters; the letters of paths that matter here (drive,
// folders the system names) are ASCII, and other characters must match as they are.
char16_t FoldAscii(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool StartsWithPath(std::u16string_view text, std::u16string_view path) {
  if (path.empty() || text.size() < path.size()) return false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (FoldAscii(text[i]) != FoldAscii(path[i])) return false;
  }
  // The whole path, not the start of a longer name.
  return text.size() == path.size() || IsBlank(text[path.size()]);
}

}  // namespace

std::u16string_view ArgumentsAfterProgramPath(std::u16string_view command_line,
                                              std::u16string_view module_path) {
  std::size_t i = 0;
  if (!command_line.empty() && command_line[0] == u'"') {
    std::size_t close = command_line.find(u'"', 1);
    i = close == std::u16string_view::npos ? command_line.size() : close + 1;
  } else if (StartsWithPath(command_line, module_path)) {
    i = module_path.size();
  } else {
    while (i < command_line.size() && !IsBlank(command_line[i])) ++i;
  }
  while (i < command_line.size() && IsBlank(command_line[i])) ++i;
  return command_line.substr(i);
}

}  // namespace rivo::rt
