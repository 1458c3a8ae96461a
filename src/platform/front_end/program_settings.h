#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/front_end/options.h"
#include "platform/front_end/settings_file.h"

namespace rivo::front_end {

// The settings store of the Linux program: the command line over the settings file. The file is
// read once, when this is made, so that what is wrong in it is said once per run of the program
// however often the saver starts again; a value of the setting table that the options would
// refuse is left out, and the saver takes its default.
class ProgramSettings {
 public:
  ProgramSettings(const Options& options, SettingsFile file);

  // One line for each thing in the file that is not used, naming the file (no "rivo: ").
  const std::vector<std::string>& Warnings() const { return warnings_; }

  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  // Writes into the file; false when it cannot.
  bool Write(std::string_view section, std::string_view key, std::string_view text);
  const std::string& Path() const { return file_.Path(); }

 private:
  Options options_;
  SettingsFile file_;
  IniText text_{""};
  std::vector<std::string> warnings_;
};

}  // namespace rivo::front_end
