#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "module/settings_table.h"

namespace rivo::front_end {

// Where the slideshow is drawn. When the command line names several, the later one in this
// order wins: a window named on the command line over --root, as the daemon's modules have it.
enum class Target {
  kOwnWindow,  // a window of the program's own, for trying the saver (the default)
  kRoot,       // the daemon's window (XSCREENSAVER_WINDOW) or the real root window
  kWindowId,   // a window of another program, named on the command line
  kOverlay,    // every output of the Wayland compositor (WAYLAND_DISPLAY)
};

// What an option does.
enum class OptionKind {
  kTarget,    // chooses `target`
  kWindowId,  // chooses `target` and takes the window's id
  kOutput,    // takes the name of the output the slideshow goes on
  kSetting,   // takes a value of `setting`, in its range
  kSwitch,    // sets `setting` to `value`
  kHelp,      // asks for the usage
};

// One row of the option table: everything the parser and the usage know about an option.
struct OptionRow {
  std::string_view name = {};  // without dashes; one dash or two are taken
  OptionKind kind = OptionKind::kHelp;
  std::string_view argument = {};       // the value's name in the usage; empty when it takes none
  std::string_view help = {};           // the usage line; a setting's range and default are added
  Target target = Target::kOwnWindow;   // kTarget, kWindowId
  const SettingRow* setting = nullptr;  // kSetting, kSwitch
  int value = 0;                        // kSwitch
};

// The options of rivo, in the order the usage lists them.
std::span<const OptionRow> OptionTable();

// The command line as the screen-saver daemon starts its display modules. A setting given here
// wins over the settings file.
struct Options {
  Target target = Target::kOwnWindow;
  std::uint32_t window_id = 0;  // kWindowId only
  std::string output;           // kOverlay: the output named for the slideshow, if any
  struct GivenSetting {
    const SettingRow* row;
    int value;
  };
  std::vector<GivenSetting> settings;  // the last one given of each setting
  bool help = false;

  // The value the command line gives the setting, if it does.
  std::optional<int> Setting(const SettingRow& row) const;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
};

// Parses the arguments after the program name. Each option takes one dash or two, and may be
// shortened to any unique beginning of its name (--dur 8); a value follows as the next argument
// or after '=' (--duration=8).
ParsedOptions ParseOptions(const std::vector<std::string>& args);

// The usage text, ending with a newline.
std::string Usage();

// A window id as the daemon and xwininfo write it: hex with 0x, or decimal. 0 and anything that
// is not a whole number naming a possible window give nullopt.
std::optional<std::uint32_t> ParseWindowId(std::string_view text);

// A window id as messages name it: hex with 0x.
std::string WindowIdText(unsigned long id);

}  // namespace rivo::front_end
