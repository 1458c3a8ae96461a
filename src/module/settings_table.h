#pragma once

#include <cstdint>

namespace rivo {

// The saver's two settings, each in one place: where the per-user store keeps it, its default,
// and the values the settings dialog offers. The store, the dialog's limits and the Linux
// program's options and settings file all read them from here.
struct SettingRow {
  const char* section;
  const char* key;
  std::int16_t default_value;
  std::int16_t min;  // the least value the dialog offers
  std::int16_t max;  // the greatest
  const char* unit;  // what a value counts, for messages; empty for a switch
};

// The application name the store keeps both settings under.
inline constexpr const char* kSettingsApp = "Rivo";

// Seconds between pictures: the dialog's scroll bar runs over this range.
inline constexpr SettingRow kIntervalSetting{"SEC_02", "Max", 5, 2, 60, "seconds"};
// The logo switch: 1 shows the logo; 0 (unchecked) and 2 (a greyed check box) hide it.
inline constexpr SettingRow kLogoSetting{"CHK_02", "Chk_1", 1, 0, 2, ""};

inline constexpr const SettingRow* kSettingRows[] = {&kIntervalSetting, &kLogoSetting};

}  // namespace rivo
