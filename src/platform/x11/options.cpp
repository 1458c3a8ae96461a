/*
 * Turns the daemon's command line into Options. Each argument is matched by name once its dashes
 * are stripped, an option's value is the argument after it, and the first bad or unknown option
 * stops parsing with a message in error. Window ids and durations are checked strictly. --window
 * sets nothing, since kOwnWindow is already the default, and the target is settled only after
 * every argument is read.
 */
#include "platform/x11/options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace rivo::x11 {

namespace {

constexpr int kMinDuration = 2;
constexpr int kMaxDuration = 60;

// The option's name without its one or two leading dashes; empty for anything else.
std::string_view OptionName(std::string_view arg) {
  // Two dashes are tried first; otherwise '--root' would lose only one dash and read as '-root'.
  if (arg.starts_with("--")) return arg.substr(2);
  if (arg.starts_with("-")) return arg.substr(1);
  // An empty name matches no option, so a plain word or a lone dash is reported as unknown.
  return {};
}

std::optional<int> ParseDuration(const std::string& text) {
  // Two digits at most keep value within 99, so it cannot overflow; '05' reads as 5.
  if (text.empty() || text.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < kMinDuration || value > kMaxDuration) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::uint32_t> ParseWindowId(const std::string& text) {
  std::string_view digits = text;
  int base = 10;
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    digits.remove_prefix(2);
    base = 16;
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    bool ok =
        base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : (c >= '0' && c <= '9');
    if (!ok) return std::nullopt;
  }
  // The digits are checked already, so strtoull fails only by overflow, which errno shows.
  errno = 0;
  unsigned long long value = std::strtoull(std::string(digits).c_str(), nullptr, base);
  // X resource ids have their top three bits clear.
  if (errno != 0 || value == 0 || value > 0x1FFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  bool root = false, window_id = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string_view name = OptionName(arg);
    // Advances i past the value it returns, so the loop skips it; nullptr when nothing follows.
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    if (name == "root") {
      root = true;
    } else if (name == "window") {
      // A window of its own only when nothing names another.
    } else if (name == "window-id") {
      const std::string* text = value();
      // The next argument is taken even if it is an option: '--window-id --root' fails on
      // '--root'.
      auto id = text ? ParseWindowId(*text) : std::nullopt;
      if (!id) {
        parsed.error = "--window-id wants a window id such as 0x2a00003, not " +
                       (text ? "'" + *text + "'" : std::string("nothing"));
        return parsed;
      }
      o.window_id = *id;
      window_id = true;
    } else if (name == "duration") {
      const std::string* text = value();
      auto seconds = text ? ParseDuration(*text) : std::nullopt;
      if (!seconds) {
        parsed.error = "--duration wants whole seconds from 2 to 60, not " +
                       (text ? "'" + *text + "'" : std::string("nothing"));
        return parsed;
      }
      o.duration_s = seconds;
    } else if (name == "logo") {
      o.logo = true;
    } else if (name == "no-logo") {
      o.logo = false;
    } else if (name == "help" || name == "h") {
      // Help only sets the flag, so a later bad option still gives an error.
      o.help = true;
    } else {
      parsed.error = "unknown option '" + arg + "'";
      return parsed;
    }
  }
  // A window named on the command line wins over --root, as the daemon's modules have it.
  if (window_id) {
    o.target = Target::kWindowId;
  } else if (root) {
    o.target = Target::kRoot;
  }
  return parsed;
}

// The defaults named here are not applied by ParseOptions, which leaves duration and logo empty.
std::string Usage() {
  return "usage: rivo [--root | --window-id ID | --window] [--duration SECONDS] [--logo | "
         "--no-logo]\n"
         "  --root            draw on $XSCREENSAVER_WINDOW, or on the root window\n"
         "  --window-id ID    draw on that window (hex 0x... or decimal)\n"
         "  --window          a window of its own, 1024x768 (the default)\n"
         "  --duration SECONDS  seconds between pictures, 2 to 60 (default 5)\n"
         "  --logo, --no-logo   show the logo on the pictures, or not (default: shown)\n"
         "Options take one dash or two. Without --duration and --logo/--no-logo the values\n"
         "come from $XDG_CONFIG_HOME/rivo/settings.ini (~/.config/rivo/settings.ini).\n";
}

}  // namespace rivo::x11
