#include "settings/settings_store.h"

#include "module/settings_table.h"
#include "platform/runtime/values/values.h"

namespace rivo {

namespace {

std::string Get(ModuleState& m, const SettingRow& row) {
  return m.Rt().GetSetting(kSettingsApp, row.section, row.key, row.default_value);
}

void Save(ModuleState& m, const SettingRow& row, std::int64_t value) {
  m.Rt().SaveSetting(kSettingsApp, row.section, row.key, rt::DecimalText(value));
}

}  // namespace

void LoadSettings(ModuleState& m) {
  // A stored text that does not convert to its type falls back to the default, so that a damaged
  // store can never keep the saver, or the dialog that repairs the store, from starting.
  m.gIntervalSec =
      rt::TryTextToI32(Get(m, kIntervalSetting)).value_or(kIntervalSetting.default_value);
  m.gShowLogo = rt::TryTextToI16(Get(m, kLogoSetting)).value_or(kLogoSetting.default_value);
}

void SaveSettings(ModuleState& m) {
  Save(m, kIntervalSetting, m.gIntervalSec);
  Save(m, kLogoSetting, m.gShowLogo);
}

}  // namespace rivo
