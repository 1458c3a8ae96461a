#include "settings/settings_store.h"

#include "platform/runtime/values/values.h"

namespace rivo {

namespace {

constexpr const char* kApp = "Rivo";
constexpr std::int16_t kDefaultInterval = 5;
constexpr std::int16_t kDefaultShowLogo = 1;

}  // namespace

void LoadSettings(ModuleState& m) {
  std::string interval = m.Rt().GetSetting(kApp, "SEC_02", "Max", kDefaultInterval);
  // A stored text that does not convert to its type falls back to the default, so that a damaged
  // store can never keep the saver, or the dialog that repairs the store, from starting.
  m.gIntervalSec = rt::TryTextToI32(interval).value_or(kDefaultInterval);
  std::string logo = m.Rt().GetSetting(kApp, "CHK_02", "Chk_1", kDefaultShowLogo);
  m.gShowLogo = rt::TryTextToI16(logo).value_or(kDefaultShowLogo);
}

void SaveSettings(ModuleState& m) {
  m.Rt().SaveSetting(kApp, "SEC_02", "Max", rt::DecimalText(m.gIntervalSec));
  m.Rt().SaveSetting(kApp, "CHK_02", "Chk_1", rt::DecimalText(m.gShowLogo));
}

}  // namespace rivo
