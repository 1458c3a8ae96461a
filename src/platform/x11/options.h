#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rivo::x11 {

// Where the slideshow is drawn.
enum class Target {
  kOwnWindow,  // a window of the program's own, for trying the saver
  kRoot,       // the daemon's window (XSCREENSAVER_WINDOW) or the real root window
  kWindowId,   // a window of another program, named on the command line
};

// The command line as the screen-saver daemon starts its display modules, each option with one
// dash or two. The two settings are absent when not given; the settings file supplies them then.
struct Options {
  Target target = Target::kOwnWindow;
  std::uint32_t window_id = 0;  // kWindowId only
  std::optional<int> duration_s;
  std::optional<bool> logo;
  bool help = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);

// The usage text, ending with a newline.
std::string Usage();

// A window id as the daemon and xwininfo write it: hex with 0x, or decimal. 0 and anything that
// is not a whole number naming a possible window give nullopt.
std::optional<std::uint32_t> ParseWindowId(const std::string& text);

}  // namespace rivo::x11
