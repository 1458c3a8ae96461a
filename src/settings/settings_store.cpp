#include "platform/runtime/values.h"
#include "startup/saver_api.h"

namespace rivo {

namespace {

constexpr const char* kApp = "Rivo";
constexpr std::int16_t kDefaultInterval = 5;
constexpr std::int16_t kDefaultShowLogo = 1;

}  // namespace

void SaverApi::LoadSettings() {
  std::string interval = rt_.GetSetting(kApp, "SEC_02", "Max", kDefaultInterval);
  // A stored text that does not convert to its type falls back to the default, so that a damaged
  // store can never keep the saver, or the dialog that repairs the store, from starting.
  gIntervalSec = rt::TryTextToI32(interval).value_or(kDefaultInterval);
  std::string logo = rt_.GetSetting(kApp, "CHK_02", "Chk_1", kDefaultShowLogo);
  gShowLogo = rt::TryTextToI16(logo).value_or(kDefaultShowLogo);
}

void SaverApi::SaveSettings() {
  rt_.SaveSetting(kApp, "SEC_02", "Max", rt::DecimalText(gIntervalSec));
  rt_.SaveSetting(kApp, "CHK_02", "Chk_1", rt::DecimalText(gShowLogo));
}

}  // namespace rivo
