#pragma once

#include <string_view>

namespace rivo::rt {

// What follows the program path on a Windows command line (UTF-16, as the system hands it
// over): the arguments, the blanks before them dropped and the rest kept as it stands.
//
// The path ends at its closing quote when it is quoted. Unquoted, it is the program's own path
// (`module_path`, as the system reports it) when the command line starts with that, compared
// without regard to the case of letters, so that a path with blanks in it (a profile folder
// named "First Last") is skipped whole; otherwise it ends at the first blank, as the system
// splits off the first argument.
std::u16string_view ArgumentsAfterProgramPath(std::u16string_view command_line,
                                              std::u16string_view module_path);

}  // namespace rivo::rt
