#pragma once

#include <string>

namespace rivo::win32 {

// The arguments this process was started with, as UTF-8: its command line without the program
// path, which is told apart from the arguments with the help of the program's own path (see
// rt::ArgumentsAfterProgramPath, which asks the file system through GetFullPathNameW and
// GetLongPathNameW).
std::string ProcessArguments();

}  // namespace rivo::win32
