/*
 * Reads the command line against one table of rows that also writes the usage text. ParseOptions
 * turns each row into a long option for getopt_long_only, which returns that row's code
 * (kFirstRowCode plus its index), and hands each accepted option to Take, which fills Options.
 * Refusal and UnknownOrAmbiguous phrase the errors, and the first error ends the parse. Usage goes
 * through the same rows to build the bracketed synopsis and the padded help lines.
 */
#include "platform/front_end/options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/front_end/setting_text.h"

namespace rivo::front_end {

namespace {

// The order of these rows is the order of the usage, and each row's index gives its getopt code.
// Which target wins does not depend on this order; it depends on the Target enum's order (see
// Take).
constexpr OptionRow kRows[] = {
    {.name = "root",
     .kind = OptionKind::kTarget,
     .help = "draw on $XSCREENSAVER_WINDOW, or on the root window",
     .target = Target::kRoot},
    {.name = "window-id",
     .kind = OptionKind::kWindowId,
     .argument = "ID",
     .help = "draw on that window (hex 0x... or decimal)",
     .target = Target::kWindowId},
    {.name = "window",
     .kind = OptionKind::kTarget,
     .help = "a window of its own, 1024x768",
     .target = Target::kOwnWindow},
    {.name = "overlay",
     .kind = OptionKind::kTarget,
     .help = "cover every output of the Wayland compositor",
     .target = Target::kOverlay},
    {.name = "output",
     .kind = OptionKind::kOutput,
     .argument = "NAME",
     .help = "with --overlay: the output the slideshow shows on (default: the first)"},
    {.name = "duration",
     .kind = OptionKind::kSetting,
     .argument = "SECONDS",
     .help = "seconds between pictures",
     .setting = &kIntervalSetting},
    {.name = "logo",
     .kind = OptionKind::kSwitch,
     .help = "show the logo on the pictures",
     .setting = &kLogoSetting,
     .value = 1},
    {.name = "no-logo",
     .kind = OptionKind::kSwitch,
     .help = "show the pictures without the logo",
     .setting = &kLogoSetting,
     .value = 0},
    {.name = "help", .kind = OptionKind::kHelp, .help = "show this text"},
};

constexpr std::size_t kRowCount = std::size(kRows);

// getopt_long_only reports an option of the table by this code plus its row.
constexpr int kFirstRowCode = 0x100;

std::string Dashed(const OptionRow& row) {
  return "--" + std::string(row.name);
}

// The message for a row's value that is refused; `given` is what was given, or "nothing".
std::string Refusal(const OptionRow& row, const std::string& given) {
  // The kinds that take a value other than a setting's are named here; every other refused row has
  // a setting whose accepted values are described.
  std::string wants = row.kind == OptionKind::kWindowId ? "a window id such as 0x2a00003"
                      : row.kind == OptionKind::kOutput ? "an output's name such as HDMI-A-1"
                                                        : AcceptedValues(*row.setting);
  return Dashed(row) + " wants " + wants + ", not " + given;
}

// The message for an argument getopt refused that names no row or more than one.
std::string UnknownOrAmbiguous(std::string_view arg) {
  std::string_view name = arg;
  // This strips at most two leading dashes and then any "=value": "--dur=8" gives "dur" and "-w"
  // gives "w".
  name.remove_prefix(std::min<std::size_t>(name.find_first_not_of('-'), 2));
  name = name.substr(0, name.find('='));
  std::string matches;
  int count = 0;
  for (const OptionRow& row : kRows) {
    // An empty name matches nothing. "--w" matches window-id and window and is reported as
    // ambiguous with "--window-id, --window"; a single match or none is reported as unknown.
    if (!name.empty() && row.name.starts_with(name)) {
      matches += (count++ ? ", " : "") + Dashed(row);
    }
  }
  if (count > 1) return "option '" + std::string(arg) + "' is ambiguous: " + matches;
  return "unknown option '" + std::string(arg) + "'";
}

// Takes one option of the table into `o`; the message when its value is refused or missing.
std::string Take(const OptionRow& row, const char* value, Options& o) {
  // The ':' case passes a null value. Refusing here first means every later break has a non-null
  // value, so the refusal at the end never builds a string from null.
  if (!row.argument.empty() && !value) return Refusal(row, "nothing");
  switch (row.kind) {
    case OptionKind::kTarget:
      // The larger Target wins whatever the order on the command line: "--window-id 0x2a00003
      // --root" keeps kWindowId.
      o.target = std::max(o.target, row.target);
      return {};
    case OptionKind::kWindowId: {
      auto id = ParseWindowId(value);
      // A refused id breaks out of the switch to the refusal at the end, which quotes the text
      // given.
      if (!id) break;
      o.window_id = *id;
      o.target = std::max(o.target, row.target);
      return {};
    }
    case OptionKind::kOutput:
      if (!*value) break;
      o.output = value;
      return {};
    case OptionKind::kSetting:
    case OptionKind::kSwitch: {
      std::optional<int> v =
          row.kind == OptionKind::kSwitch ? row.value : SettingValue(*row.setting, value);
      if (!v) break;
      // Only the last value given for each setting is kept, so "--logo --no-logo" leaves one entry
      // with value 0.
      std::erase_if(o.settings, [&](const auto& s) { return s.row == row.setting; });
      o.settings.push_back({row.setting, *v});
      return {};
    }
    case OptionKind::kHelp:
      o.help = true;
      return {};
  }
  return Refusal(row, "'" + std::string(value) + "'");
}

}  // namespace

std::span<const OptionRow> OptionTable() {
  return kRows;
}

// A linear search, and Take leaves at most one entry per setting.
std::optional<int> Options::Setting(const SettingRow& row) const {
  for (const GivenSetting& s : settings) {
    if (s.row == &row) return s.value;
  }
  return std::nullopt;
}

std::string WindowIdText(unsigned long id) {
  char text[32];
  // For example, 42 is written "0x2a".
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

std::optional<std::uint32_t> ParseWindowId(std::string_view text) {
  std::string_view digits = text;
  int base = 10;
  // "0x" with nothing after it leaves no digits and is refused.
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    digits.remove_prefix(2);
    base = 16;
  }
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    // In base 10 any letter is refused; in base 16 both cases of a to f are taken.
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : base == 10           ? -1
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return std::nullopt;
    // Testing the limit after each digit keeps value far below the 64-bit range, so no string of
    // digits can overflow it.
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // X resource ids have their top three bits clear.
    if (value > 0x1FFFFFFFu) return std::nullopt;
  }
  // Zero names no window.
  if (value == 0) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  // The extra last entry stays zeroed and ends getopt's table. Because flag is nullptr, getopt
  // returns the row's code.
  std::array<option, kRowCount + 1> longs{};
  for (std::size_t i = 0; i < kRowCount; ++i) {
    longs[i] = {kRows[i].name.data(), kRows[i].argument.empty() ? no_argument : required_argument,
                nullptr, kFirstRowCode + static_cast<int>(i)};
  }
  // getopt skips argv[0], so the program name goes first. copies owns the strings that argv points
  // into, so it must outlive the loop.
  std::vector<std::string> copies{"rivo"};
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());

  ParsedOptions parsed;
  // The first window option and --overlay, if given: the overlay is drawn by the compositor, the
  // others on an X window, so the two are never meant together.
  const OptionRow* window = nullptr;
  const OptionRow* overlay = nullptr;
  // "-": arguments that are no option come back in their place, as code 1; ":": a missing value
  // comes back as ':'. The parser's state is reset for each command line and it prints nothing.
  optind = 0;
  opterr = 0;
  for (;;) {
    // optind is 0 before the first call, and that still means argument 1. The index is taken
    // before the call so that messages quote the argument that failed.
    const int at = std::max(optind, 1);  // the argument this call looks at
    const int code = getopt_long_only(argc, argv.data(), "-:", longs.data(), nullptr);
    if (code == -1) break;
    // When getopt refuses a known long option (missing or unwanted value), optopt holds that row's
    // code; for any other error row stays nullptr.
    const OptionRow* row = optopt >= kFirstRowCode && optopt < kFirstRowCode + int(kRowCount)
                               ? &kRows[optopt - kFirstRowCode]
                               : nullptr;
    // Code 1 is an argument that is not an option, returned in its place because of the leading
    // "-".
    if (code == 1) {
      parsed.error = "unknown option '" + copies[static_cast<std::size_t>(at)] + "'";
    } else if (code == ':' && row) {
      parsed.error = Take(*row, nullptr, parsed.options);
    } else if (code == '?' && row) {
      parsed.error = "option '" + copies[static_cast<std::size_t>(at)] + "': " + Dashed(*row) +
                     " takes no value";
    } else if (code >= kFirstRowCode && code < kFirstRowCode + int(kRowCount)) {
      const OptionRow& taken = kRows[code - kFirstRowCode];
      parsed.error = Take(taken, optarg, parsed.options);
      if (taken.kind == OptionKind::kTarget || taken.kind == OptionKind::kWindowId) {
        // The first window-like row and the first overlay row are kept apart. Once both are seen,
        // "--window --overlay" gives "--overlay cannot go with --window: ...".
        const OptionRow*& first = taken.target == Target::kOverlay ? overlay : window;
        if (!first) first = &taken;
        if (parsed.error.empty() && window && overlay) {
          parsed.error = Dashed(*overlay) + " cannot go with " + Dashed(*window) +
                         ": the overlay covers the Wayland outputs, " + Dashed(*window) +
                         " draws on an X window";
        }
      }
    } else {
      // An unknown name, or a prefix that several rows share.
      parsed.error = UnknownOrAmbiguous(copies[static_cast<std::size_t>(at)]);
    }
    // The parse stops at the first error, and its options are left part-filled.
    if (!parsed.error.empty()) return parsed;
  }
  // Whatever follows "--" is no option either.
  if (optind < argc) {
    // optind points at the first argument left after "--".
    parsed.error = "unknown option '" + copies[static_cast<std::size_t>(optind)] + "'";
  } else if (!parsed.options.output.empty() && parsed.options.target != Target::kOverlay) {
    parsed.error = "--output names an output of --overlay, which is not given";
  }
  return parsed;
}

std::string Usage() {
  // A default-built Options supplies the default target, which is marked in the help lines.
  const Options defaults;
  std::string synopsis = "usage: rivo";
  std::string lines;
  for (std::size_t i = 0; i < kRowCount; ++i) {
    const OptionRow& row = kRows[i];
    std::string call = Dashed(row);
    if (!row.argument.empty()) call += " " + std::string(row.argument);

    // Rows that choose the same thing share one bracket in the synopsis: the targets, and the
    // switches of one setting.
    auto group = [](const OptionRow& r) -> const void* {
      if (r.kind == OptionKind::kTarget || r.kind == OptionKind::kWindowId) return &kRows;
      return r.kind == OptionKind::kSwitch ? r.setting : nullptr;
    };
    // All target rows share the key &kRows, the switches of one setting share that setting's
    // pointer, and every other row has its own bracket. Bracket opens and closes depend on the
    // neighbouring rows, which gives "[--root | --window-id ID | --window | --overlay] [--output
    // NAME] [--duration SECONDS] [--logo | --no-logo]".
    const void* mine = group(row);
    bool opens = !mine || i == 0 || group(kRows[i - 1]) != mine;
    bool closes = !mine || i + 1 == kRowCount || group(kRows[i + 1]) != mine;
    // The help row gets a help line but no place in the synopsis.
    if (row.kind != OptionKind::kHelp) {
      synopsis += opens ? " [" : " | ";
      synopsis += call;
      if (closes) synopsis += "]";
    }

    std::string help(row.help);
    if (row.kind == OptionKind::kSetting) {
      const SettingRow& s = *row.setting;
      help += ", " + std::to_string(s.min) + " to " + std::to_string(s.max) + " (default " +
              std::to_string(s.default_value) + ")";
    } else if ((row.kind == OptionKind::kSwitch && row.value == row.setting->default_value) ||
               (row.kind == OptionKind::kTarget && row.target == defaults.target)) {
      help += " (the default)";
    }
    // The call is padded to 20 columns, with at least two spaces before the help: "--window-id ID"
    // (14) becomes 20, and a 19-character call becomes 21.
    call.resize(std::max<std::size_t>(call.size() + 2, 20), ' ');
    lines += "  " + call + help + "\n";
  }

  std::vector<std::string> settings;
  for (const OptionRow& row : kRows) {
    if (row.kind == OptionKind::kSetting || row.kind == OptionKind::kSwitch) {
      settings.push_back(Dashed(row));
    }
  }
  std::string given;
  for (std::size_t i = 0; i < settings.size(); ++i) {
    // The joined names read "--duration, --logo and --no-logo".
    given += (i == 0 ? "" : i + 1 == settings.size() ? " and " : ", ") + settings[i];
  }
  return synopsis + "\n" + lines +
         "Options take one dash or two, and may be shortened while they stay unique.\n" + given +
         " win over the settings file\n"
         "$XDG_CONFIG_HOME/rivo/settings.ini (~/.config/rivo/settings.ini).\n";
}

}  // namespace rivo::front_end
