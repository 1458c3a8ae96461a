#pragma once

#include <string>
#include <string_view>

namespace rivo::rt {

// What the split asks the file system about a path as a command line spells it: the two
// questions the system itself answers when it starts a program from an unquoted path.
class PathNames {
 public:
  virtual ~PathNames() = default;
  // The absolute path the system makes of `path`: completed from the current folder and drive,
  // its forward slashes made backslashes. Empty when it makes none.
  virtual std::u16string FullPath(std::u16string_view path) const = 0;
  // `full_path` with each folder and the file named by its long name. Empty when it names
  // nothing that exists.
  virtual std::u16string LongPath(std::u16string_view full_path) const = 0;
};

// Whether two paths name the same file as the file system compares names: letters without
// regard to their case.
bool SameFileName(std::u16string_view a, std::u16string_view b);

// What follows the program path on a Windows command line (UTF-16, as the system hands it
// over): the arguments, the blanks before them dropped and the rest kept as it stands.
//
// Blanks before the path are skipped. A quoted path ends at its closing quote. An unquoted one
// is found as the system finds the program it starts: the first stretch of the command line that
// ends at a blank (or at its end) and names the program's own file (`module_path`, as the system
// reports it), whether it is spelt relative, with short names, forward slashes or in another
// case. Where no stretch names it, the arguments start at the first `/` or `-` that follows a
// blank, or are empty: a word of the path is never taken for a switch.
std::u16string_view ArgumentsAfterProgramPath(std::u16string_view command_line,
                                              std::u16string_view module_path,
                                              const PathNames& names);

}  // namespace rivo::rt
