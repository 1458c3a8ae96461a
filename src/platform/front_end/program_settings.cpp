/*
 * Puts the command line's settings over the settings file's. The file is read and judged once, in
 * the constructor. Read asks the options first, then the file's text, which Write refreshes after
 * each write that succeeds.
 */
#include "platform/front_end/program_settings.h"

#include <algorithm>

#include "platform/front_end/setting_text.h"

namespace rivo::front_end {

namespace {

// An exact match against the setting table; nullptr for a key it lacks.
const SettingRow* RowOf(std::string_view section, std::string_view key) {
  for (const SettingRow* row : kSettingRows) {
    if (section == row->section && key == row->key) return row;
  }
  return nullptr;
}

}  // namespace

ProgramSettings::ProgramSettings(const Options& options, SettingsFile file)
    : options_(options), file_(std::move(file)) {
  SettingsFile::Contents contents = file_.Read();
  if (!contents.problem.empty()) {
    warnings_.push_back(file_.Path() + " " + contents.problem + "; the defaults are used");
    // An unreadable file gives one warning and leaves text_ empty, so reads fall back to the
    // options or to nullopt.
    return;
  }
  text_ = std::move(contents.text);
  for (const SettingRow* row : kSettingRows) {
    if (options_.Setting(*row)) continue;  // the command line's value is used, not the file's
    std::optional<std::string> stored = text_.Get(row->section, row->key);
    if (!stored || SettingValue(*row, *stored)) continue;
    warnings_.push_back(file_.Path() + ": [" + row->section + "] " + row->key + "=" + *stored +
                        " is not " + AcceptedValues(*row) + "; the default, " +
                        std::to_string(row->default_value) + ", is used");
  }
}

std::optional<std::string> ProgramSettings::Read(std::string_view section,
                                                 std::string_view key) const {
  const SettingRow* row = RowOf(section, key);
  if (row) {
    if (std::optional<int> given = options_.Setting(*row)) return std::to_string(*given);
  }
  std::optional<std::string> stored = text_.Get(section, key);
  // A stored value outside its row's range reads as missing, so the saver takes its default; a key
  // without a row passes through as written.
  if (row && stored && !SettingValue(*row, *stored)) return std::nullopt;
  return stored;
}

bool ProgramSettings::Write(std::string_view section, std::string_view key, std::string_view text) {
  if (!file_.Write(section, key, text)) return false;
  text_ = file_.Read().text;
  return true;
}

}  // namespace rivo::front_end
