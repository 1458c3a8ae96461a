// rivo_fill_settings TEMPLATE OUTPUT: writes the template of the manual page or of the daemon's
// settings description with the settings table's values in place of its @NAME@ markers, so that
// what they tell the user is what the program takes. An unknown marker fails the build.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "module/settings_table.h"

namespace {

struct Marker {
  std::string_view name;
  int value;
};

constexpr Marker kMarkers[] = {
    {"INTERVAL_MIN", rivo::kIntervalSetting.min},
    {"INTERVAL_MAX", rivo::kIntervalSetting.max},
    {"INTERVAL_DEFAULT", rivo::kIntervalSetting.default_value},
    {"LOGO_DEFAULT", rivo::kLogoSetting.default_value},
};

bool IsMarkerName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if ((c < 'A' || c > 'Z') && c != '_') return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: rivo_fill_settings TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('@', at);
    const std::size_t close = open == std::string::npos ? open : text.find('@', open + 1);
    if (close == std::string::npos) {
      out.append(text, at);
      break;
    }
    const std::string_view name(text.data() + open + 1, close - open - 1);
    if (!IsMarkerName(name)) {
      // An @ of the text itself: keep it, and look for a marker from the next one.
      out.append(text, at, close - at);
      at = close;
      continue;
    }
    const Marker* marker = nullptr;
    for (const Marker& m : kMarkers) {
      if (m.name == name) marker = &m;
    }
    if (marker == nullptr) {
      std::cerr << argv[1] << ": no setting for the marker @" << name << "@\n";
      return 1;
    }
    out.append(text, at, open - at);
    out += std::to_string(marker->value);
    at = close + 1;
  }
  std::ofstream file(argv[2], std::ios::binary);
  file << out;
  file.close();
  if (!file) {
    std::cerr << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
