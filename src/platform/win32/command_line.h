#pragma once

#include <string>
#include <string_view>

namespace rivo::win32 {

// The text after the program path of a process's command line, as UTF-8: the path (quoted or
// not) and the blanks after it are dropped, the rest is kept as it stands.
std::string ArgumentsAfterProgramPath(std::wstring_view command_line);

}  // namespace rivo::win32
