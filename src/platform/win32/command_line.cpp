#include "platform/win32/command_line.h"

#include "platform/win32/wide_text.h"

namespace rivo::win32 {

std::string ArgumentsAfterProgramPath(std::wstring_view command_line) {
  std::size_t i = 0;
  // The program path ends at its closing quote, or at the first blank when it is not quoted;
  // this is how the system itself splits off the first argument.
  if (!command_line.empty() && command_line[0] == L'"') {
    std::size_t close = command_line.find(L'"', 1);
    i = close == std::wstring_view::npos ? command_line.size() : close + 1;
  } else {
    while (i < command_line.size() && command_line[i] != L' ' && command_line[i] != L'\t') ++i;
  }
  while (i < command_line.size() && (command_line[i] == L' ' || command_line[i] == L'\t')) ++i;
  return Narrow(command_line.substr(i));
}

}  // namespace rivo::win32
