// The Linux program's command line on arbitrary arguments (the input split at its NUL bytes),
// and a window id as --window-id and XSCREENSAVER_WINDOW give it.
//
// What must hold: a command line is taken or refused with a message, the same way each time; an
// interval taken is within 2 to 60 and one refused is named with what is accepted; a window id
// taken round-trips through its hex and decimal forms; what is taken reads back the same from
// the command line that says it plainly.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "module/settings_table.h"
#include "platform/front_end/options.h"

namespace {

using rivo::fuzz::Shown;
namespace fe = rivo::front_end;

std::string Listed(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += (text.empty() ? "" : " ") + Shown(a);
  return "[" + text + "]";
}

std::string Hex(std::uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", id);
  return text;
}

// What the options say, in a form that compares: the settings by row, whatever their order.
struct Said {
  fe::Target target;
  std::uint32_t window_id;
  std::string output;
  std::map<const rivo::SettingRow*, int> settings;
  bool help;
  bool operator==(const Said&) const = default;
};

Said SaidBy(const fe::Options& o) {
  Said said{o.target, o.target == fe::Target::kWindowId ? o.window_id : 0, o.output, {}, o.help};
  for (const auto& s : o.settings) said.settings[s.row] = s.value;
  return said;
}

// The command line that says the same plainly, one option each.
std::vector<std::string> Plainly(const fe::Options& o) {
  std::vector<std::string> args;
  if (o.target == fe::Target::kRoot) args.push_back("--root");
  if (o.target == fe::Target::kWindowId) args.insert(args.end(), {"--window-id", Hex(o.window_id)});
  if (o.target == fe::Target::kOverlay) args.push_back("--overlay");
  if (!o.output.empty()) args.insert(args.end(), {"--output", o.output});
  if (auto d = o.Setting(rivo::kIntervalSetting)) {
    args.insert(args.end(), {"--duration", std::to_string(*d)});
  }
  if (auto logo = o.Setting(rivo::kLogoSetting)) args.push_back(*logo ? "--logo" : "--no-logo");
  if (o.help) args.push_back("--help");
  return args;
}

// The window id a text names, read independently of the parser: hex after 0x or 0X, or decimal,
// nothing else; 0 and ids with any of the top three bits set name no window.
std::optional<std::uint32_t> ExpectedWindowId(std::string_view text) {
  int base = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  unsigned long long value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value =
        std::min(value * static_cast<unsigned>(base) + static_cast<unsigned>(digit), 1ull << 40);
  }
  if (value == 0 || value >= (1ull << 29)) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// The interval a text gives: whole decimal seconds from 2 to 60, without sign or blanks.
std::optional<int> ExpectedInterval(std::string_view text) {
  if (text.empty()) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = std::min(value * 10 + (c - '0'), 1000L);
  }
  if (value < 2 || value > 60) return std::nullopt;
  return static_cast<int>(value);
}

void CheckWindowId(const std::string& text) {
  std::optional<std::uint32_t> id = fe::ParseWindowId(text);
  std::optional<std::uint32_t> expected = ExpectedWindowId(text);
  FUZZ_CHECK(id == expected, "ParseWindowId(" + Shown(text) +
                                 ") = " + (id ? std::to_string(*id) : "refused") + ", not " +
                                 (expected ? std::to_string(*expected) : "refused"));
  if (id) {
    FUZZ_CHECK(fe::ParseWindowId(Hex(*id)) == id && fe::ParseWindowId(std::to_string(*id)) == id,
               "the window id " + std::to_string(*id) + " does not round-trip");
  }
  // The option takes exactly the ids the parser does, and names what it refuses.
  fe::ParsedOptions parsed = fe::ParseOptions({"--window-id", text});
  if (id) {
    FUZZ_CHECK(parsed.error.empty() && parsed.options.target == fe::Target::kWindowId &&
                   parsed.options.window_id == *id,
               "--window-id " + Shown(text) + ": " + parsed.error);
  } else {
    FUZZ_CHECK(
        parsed.error == "--window-id wants a window id such as 0x2a00003, not '" + text + "'",
        "--window-id " + Shown(text) + " refused with: " + parsed.error);
  }
}

void CheckInterval(const std::string& text) {
  std::optional<int> expected = ExpectedInterval(text);
  fe::ParsedOptions parsed = fe::ParseOptions({"--duration", text});
  if (expected) {
    FUZZ_CHECK(parsed.error.empty() && parsed.options.Setting(rivo::kIntervalSetting) == expected,
               "--duration " + Shown(text) + ": " + parsed.error);
  } else {
    FUZZ_CHECK(parsed.error == "--duration wants whole seconds from 2 to 60, not '" + text + "'",
               "--duration " + Shown(text) + " refused with: " + Shown(parsed.error));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  for (std::size_t start = 0; start <= input.size() && args.size() < 16;) {
    std::size_t end = std::min(input.find('\0', start), input.size());
    args.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  if (input.empty()) args.clear();
  std::string shown = Listed(args);

  fe::ParsedOptions first = fe::ParseOptions(args);
  fe::ParsedOptions again = fe::ParseOptions(args);
  FUZZ_CHECK(first.error == again.error && SaidBy(first.options) == SaidBy(again.options),
             shown + ": read differently the second time");

  if (first.error.empty()) {
    const fe::Options& o = first.options;
    if (auto d = o.Setting(rivo::kIntervalSetting)) {
      FUZZ_CHECK(*d >= 2 && *d <= 60, shown + ": an interval of " + std::to_string(*d));
    }
    if (o.target == fe::Target::kWindowId) {
      FUZZ_CHECK(o.window_id != 0 && o.window_id < (1u << 29),
                 shown + ": window id " + std::to_string(o.window_id));
    }
    std::vector<std::string> plain = Plainly(o);
    fe::ParsedOptions reread = fe::ParseOptions(plain);
    FUZZ_CHECK(reread.error.empty() && SaidBy(reread.options) == SaidBy(o),
               shown + " reads differently from " + Listed(plain) + ": " + reread.error);
  }

  if (!args.empty()) {
    CheckWindowId(args[0]);
    CheckInterval(args[0]);
  }
  return 0;
}
