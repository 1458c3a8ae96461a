#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rivo::x11 {

// The per-user settings store on Linux: one INI file with the sections and keys the Windows
// store has (SEC_02/Max, CHK_02/Chk_1). Names match without regard to case, as the registry's
// do. A missing or unreadable file reads as empty, so the saver takes its defaults.
class SettingsFile {
 public:
  explicit SettingsFile(std::string path) : path_(std::move(path)) {}

  // $XDG_CONFIG_HOME/rivo/settings.ini, or ~/.config/rivo/settings.ini when that is unset or not
  // an absolute path.
  static std::string DefaultPath();

  const std::string& Path() const { return path_; }
  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  // Writes the value into the file, keeping the rest of it; the directory is made if missing.
  // Returns false when the file cannot be written.
  bool Write(std::string_view section, std::string_view key, std::string_view text) const;

 private:
  std::string path_;
};

}  // namespace rivo::x11
