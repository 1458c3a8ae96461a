// Registry values of any type and length, as the saver reads them: the two settings (text, read
// by the per-user store) and the password flag (four bytes, whatever the type).
//
// Input: one byte that chooses the type and how a number is stored, a 32-bit number, then the
// value's bytes.
//
// What must hold: text values come back as the UTF-8 of their UTF-16 up to the first
// terminator, other types as absent; any number stored as text is the setting the saver loads;
// what does not convert loads as the setting's default; the password flag is the little-endian
// number of up to four bytes, a longer value reads as no flag, and a number beyond 16 bits is
// the runtime's Overflow.
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "module/settings_table.h"
#include "platform/headless/headless_desktop.h"
#include "platform/headless/headless_process.h"
#include "platform/runtime/values/registry_text.h"
#include "platform/runtime/values/runtime_error.h"
#include "platform/runtime/values/values.h"
#include "settings/settings_store.h"
#include "startup/saver_api.h"

namespace {

using rivo::fuzz::Shown;
namespace rt = rivo::rt;
namespace headless = rivo::headless;

constexpr std::uint32_t kTypes[] = {0, 1, 2, 3, 4, 7, 11, 0xFFFFFFFF};  // REG_NONE, REG_SZ, ...

// The code points of UTF-8 text; nullopt when it is not well formed.
std::optional<std::u32string> CodePoints(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return std::nullopt;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = cp << 6 | (next & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out += cp;
    i += n;
  }
  return out;
}

// The code points of UTF-16 units, up to the first terminator, an unpaired surrogate as U+FFFD.
std::u32string CodePoints(std::u16string_view units) {
  std::u32string out;
  for (std::size_t i = 0; i < units.size() && units[i] != 0; ++i) {
    char32_t c = units[i];
    bool high = c >= 0xD800 && c <= 0xDBFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      out += 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else {
      out += c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c;
    }
  }
  return out;
}

std::vector<std::uint8_t> Utf16Bytes(std::string_view ascii) {
  std::vector<std::uint8_t> bytes;
  for (char c : ascii) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), 0});
  return bytes;
}

// The settings the saver loads when the store holds this text for both.
std::pair<std::int32_t, std::int16_t> Loaded(const std::string& text) {
  headless::HeadlessDesktop desktop;
  for (const rivo::SettingRow* row : rivo::kSettingRows) {
    desktop.settings[{rivo::kSettingsApp, row->section, row->key}] = text;
  }
  headless::HeadlessProcess process(desktop, "/x");
  rivo::SaverApi api(process.Runtime(), process);
  rivo::LoadSettings(api);
  return {api.gIntervalSec, api.gShowLogo};
}

void CheckText(std::uint32_t type, std::span<const std::uint8_t> bytes, const std::string& shown) {
  std::optional<std::string> text = rt::RegistryText(type, bytes);
  if (type != rt::kRegSz && type != rt::kRegExpandSz) {
    FUZZ_CHECK(!text, shown + ": a value of type " + std::to_string(type) + " reads as text");
    return;
  }
  FUZZ_CHECK(text.has_value(), shown + ": text reads as absent");
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
  }
  std::optional<std::u32string> read = CodePoints(*text);
  FUZZ_CHECK(read.has_value(), shown + ": " + Shown(*text) + " is not UTF-8");
  FUZZ_CHECK(*read == CodePoints(units), shown + ": " + Shown(*text) + " is not what was stored");

  // What the saver makes of it: the number it is, or the default.
  auto [interval, logo] = Loaded(*text);
  FUZZ_CHECK(interval == rt::TryTextToI32(*text).value_or(rivo::kIntervalSetting.default_value) &&
                 logo == rt::TryTextToI16(*text).value_or(rivo::kLogoSetting.default_value),
             shown + ": " + Shown(*text) + " loads as " + std::to_string(interval) + " and " +
                 std::to_string(logo));
}

void CheckNumber(std::int32_t n, std::uint8_t how, std::span<const std::uint8_t> after) {
  // Stored as the dialog writes it, with a terminator or without, and anything after that.
  std::vector<std::uint8_t> bytes = Utf16Bytes(rt::DecimalText(n));
  if (how & 8) bytes.insert(bytes.end(), {0, 0});
  if (how & 16) bytes.insert(bytes.end(), after.begin(), after.end());
  std::optional<std::string> text =
      rt::RegistryText(how & 32 ? rt::kRegExpandSz : rt::kRegSz, bytes);
  FUZZ_CHECK(text == rt::DecimalText(n) || (!(how & 8) && (how & 16)),
             std::to_string(n) + " stored as text reads as " + (text ? Shown(*text) : "absent"));
  if (text != rt::DecimalText(n)) return;  // something stored after it without a terminator
  auto [interval, logo] = Loaded(*text);
  FUZZ_CHECK(interval == n,
             std::to_string(n) + " loads as the interval " + std::to_string(interval));
  bool fits = n >= -32768 && n <= 32767;
  FUZZ_CHECK(logo == (fits ? n : rivo::kLogoSetting.default_value),
             std::to_string(n) + " loads as the logo switch " + std::to_string(logo));
}

void CheckPasswordFlag(std::uint32_t type, std::span<const std::uint8_t> bytes,
                       const std::string& shown) {
  headless::HeadlessDesktop desktop;
  desktop.SetRegistryValue("Control Panel\\desktop", "ScreenSaveUsePassword",
                           {type, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
  headless::HeadlessProcess process(desktop, "/x");
  rivo::SaverApi api(process.Runtime(), process);
  api.Run();
  const auto& errors = process.Errors();
  if (bytes.size() > 4) {
    // It does not fit the saver's four bytes: read as no flag.
    FUZZ_CHECK(api.gUsePassword == 0 && errors.empty(), shown + ": a long value set the flag");
    return;
  }
  std::uint32_t raw = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) raw |= std::uint32_t{bytes[i]} << (8 * i);
  auto value = static_cast<std::int32_t>(raw);
  if (value >= -32768 && value <= 32767) {
    FUZZ_CHECK(api.gUsePassword == value && errors.empty(), shown + ": the flag is " +
                                                                std::to_string(api.gUsePassword) +
                                                                ", not " + std::to_string(value));
  } else {
    FUZZ_CHECK(errors.size() == 1 && errors[0].number == rt::err::kOverflow && process.Ended() &&
                   process.ExitCode() != 0,
               shown + ": " + std::to_string(value) + " must end the saver with Overflow");
  }
  FUZZ_CHECK(desktop.cursor_display_count == 0 && !desktop.screen_saver_running,
             shown + ": the system is left changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rivo::fuzz::Input input(data, size);
  auto how = input.Take<std::uint8_t>();
  auto n = input.Take<std::int32_t>();
  std::string_view rest = input.Rest();
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(rest.data()),
                                      rest.size());
  std::uint32_t type = kTypes[how & 7];
  std::string shown = "type " + std::to_string(type) + ", bytes " + Shown(rest);

  CheckText(type, bytes, shown);
  CheckNumber(n, how, bytes);
  CheckPasswordFlag(type, bytes, shown);
  return 0;
}
