#include "platform/runtime/values/windows_command_line.h"

namespace rivo::rt {

namespace {

// The long names compared here come from the file system itself, so that only the letters the
// command line spelt differ in case, and those of paths that matter here (drive, folders the
// system names) are ASCII.
char16_t FoldAscii(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

}  // namespace

bool SameFileName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

// A path in the one form that two spellings of the same file share, or empty when it names
// nothing.
std::u16string LongFullPath(std::u16string_view path, const PathNames& names) {
  if (path.empty()) return {};
  std::u16string full = names.FullPath(path);
  return full.empty() ? std::u16string() : names.LongPath(full);
}

// Where the arguments start when no stretch of the command line names the program: at the
// first switch, which follows a blank.
std::size_t FirstSwitch(std::u16string_view command_line, std::size_t from) {
  for (std::size_t i = from + 1; i < command_line.size(); ++i) {
    char16_t c = command_line[i];
    if ((c == u'/' || c == u'-') && IsBlank(command_line[i - 1])) return i;
  }
  return command_line.size();
}

std::size_t EndOfProgramPath(std::u16string_view command_line, std::size_t start,
                             std::u16string_view module_path, const PathNames& names) {
  if (start < command_line.size() && command_line[start] == u'"') {
    std::size_t close = command_line.find(u'"', start + 1);
    return close == std::u16string_view::npos ? command_line.size() : close + 1;
  }
  // The program's path as the system reports it may itself be in short form.
  std::u16string own = LongFullPath(module_path, names);
  if (own.empty()) own = module_path;
  if (!own.empty()) {
    for (std::size_t end = start + 1; end <= command_line.size(); ++end) {
      if (end < command_line.size() && !IsBlank(command_line[end])) continue;
      std::u16string candidate = LongFullPath(command_line.substr(start, end - start), names);
      if (!candidate.empty() && SameFileName(candidate, own)) return end;
    }
  }
  return FirstSwitch(command_line, start);
}

}  // namespace

std::u16string_view ArgumentsAfterProgramPath(std::u16string_view command_line,
                                              std::u16string_view module_path,
                                              const PathNames& names) {
  std::size_t i = 0;
  while (i < command_line.size() && IsBlank(command_line[i])) ++i;
  i = EndOfProgramPath(command_line, i, module_path, names);
  while (i < command_line.size() && IsBlank(command_line[i])) ++i;
  return command_line.substr(i);
}

}  // namespace rivo::rt
