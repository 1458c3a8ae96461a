#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rivo::front_end {

// The text of a settings file in the INI form of the Windows store's sections and keys
// (SEC_02/Max, CHK_02/Chk_1). Names match without regard to case, as the registry's do; of a key
// given twice in a section the first counts. A UTF-8 byte order mark before the first line is
// skipped, and written back, so that a write never changes what the rest of the file means.
// Any bytes are taken: this only splits and looks up.
class IniText {
 public:
  explicit IniText(std::string_view text);

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // The text with the key's value set, the rest kept: the key is replaced in its section, or
  // added at the section's end, or the section is added.
  std::string With(std::string_view section, std::string_view key, std::string_view value) const;

 private:
  bool byte_order_mark_ = false;
  std::vector<std::string> lines_;
};

// The per-user settings file on Linux, edited by hand. Only a regular file is read, without
// waiting (a pipe or a device named there is refused), and only up to kMaxBytes.
class SettingsFile {
 public:
  static constexpr std::size_t kMaxBytes = 64 * 1024;

  explicit SettingsFile(std::string path) : path_(std::move(path)) {}

  // $XDG_CONFIG_HOME/rivo/settings.ini, or ~/.config/rivo/settings.ini when that is unset or not
  // an absolute path.
  static std::string DefaultPath();

  const std::string& Path() const { return path_; }

  struct Contents {
    IniText text{""};
    std::string problem;  // why the file could not be read; empty when it could, or is missing
  };
  // A missing file reads as empty without a problem.
  Contents Read() const;

  // Writes the value into the file, keeping the rest of it; the directory is made if missing.
  // Returns false when the file cannot be written.
  bool Write(std::string_view section, std::string_view key, std::string_view text) const;

 private:
  std::string path_;
};

}  // namespace rivo::front_end
