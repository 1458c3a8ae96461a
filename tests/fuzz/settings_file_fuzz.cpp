// The Linux program's settings file, edited by hand: arbitrary bytes as the file, read the way
// the program reads it, and a value written into its text.
//
// Input: one byte that chooses the section, key and value written, then the file's bytes.
//
// What must hold: the interval the saver gets from the file is within 2 to 60, and the logo
// switch 0, 1 or 2; a value the file gives outside them is named in a warning and not used;
// writing a value into the text keeps every other value and reads back as written.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "module/settings_table.h"
#include "platform/front_end/program_settings.h"
#include "platform/front_end/settings_file.h"
#include "platform/runtime/values/values.h"

namespace {

using rivo::fuzz::Shown;
namespace fe = rivo::front_end;

// A file of this process's own, written afresh for each input.
const std::string& ScratchFile() {
  static const std::string path = [] {
    char pattern[] = "/tmp/rivo-fuzz-settings-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    std::atexit([] { std::remove(ScratchFile().c_str()); });
    return std::string(pattern);
  }();
  return path;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(f != nullptr, "cannot write " + path);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void CheckSetting(const fe::ProgramSettings& settings, const fe::IniText& text,
                  const rivo::SettingRow& row, const std::string& shown) {
  std::string name = std::string("[") + row.section + "] " + row.key;
  std::optional<std::string> stored = text.Get(row.section, row.key);
  std::optional<std::string> read = settings.Read(row.section, row.key);
  if (read) {
    // What the saver makes of it, as it loads its settings.
    std::optional<std::int32_t> value = rivo::rt::TryTextToI32(*read);
    FUZZ_CHECK(value && *value >= row.min && *value <= row.max,
               shown + ": " + name + " reads as " + Shown(*read));
    FUZZ_CHECK(read == stored, shown + ": " + name + " is not what the file says");
    return;
  }
  if (!stored) return;
  // Left out, and said so, naming the value.
  std::string named = name + "=" + *stored + " is not ";
  bool warned = false;
  for (const std::string& w : settings.Warnings()) warned = warned || w.find(named) != w.npos;
  FUZZ_CHECK(warned, shown + ": " + name + "=" + Shown(*stored) + " dropped without a warning");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rivo::fuzz::Input input(data, size);
  auto choice = input.Take<std::uint8_t>();
  std::string_view bytes = input.Rest();
  std::string shown = "the file " + Shown(bytes);

  const std::string& path = ScratchFile();
  WriteFile(path, bytes);
  fe::ProgramSettings settings(fe::Options{}, fe::SettingsFile(path));
  fe::IniText text(bytes);
  for (const rivo::SettingRow* row : rivo::kSettingRows) CheckSetting(settings, text, *row, shown);

  // A value written into the text: the two settings and a few other names, in other cases too.
  static constexpr const char* kSections[] = {"SEC_02", "CHK_02", "sec_02", "Other"};
  static constexpr const char* kKeys[] = {"Max", "Chk_1", "MAX", "x"};
  std::string section = kSections[choice & 3], key = kKeys[(choice >> 2) & 3];
  std::string value = std::to_string(choice >> 4);
  fe::IniText written(text.With(section, key, value));
  FUZZ_CHECK(written.Get(section, key) == value,
             shown + ": [" + section + "] " + key + "=" + value + " does not read back");
  for (const char* s : kSections) {
    for (const char* k : kKeys) {
      auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                 return std::tolower(static_cast<unsigned char>(x)) ==
                        std::tolower(static_cast<unsigned char>(y));
               });
      };
      if (same(s, section) && same(k, key)) continue;
      FUZZ_CHECK(written.Get(s, k) == text.Get(s, k),
                 shown + ": writing [" + section + "] " + key + " changed [" + s + "] " + k);
    }
  }
  return 0;
}
