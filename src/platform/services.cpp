#include "platform/services.h"

namespace rivo {

std::int32_t Services::ShowCursor(std::int32_t show) {
  std::int32_t count = DoShowCursor(show);
  // Only a hide of ours counts: a system that starts with a negative count is left alone.
  cursor_hidden_ = (show == 0 || cursor_hidden_) && count < 0;
  return count;
}

std::int32_t Services::SystemParametersInfoA(std::uint32_t action, std::uint32_t param, void* pv,
                                             std::uint32_t win_ini) {
  std::int32_t result = DoSystemParametersInfoA(action, param, pv, win_ini);
  if (action == kSpiSetScreenSaverRunning) running_flag_set_ = param != 0;
  return result;
}

void Services::RestoreSystemState() {
  while (cursor_hidden_) ShowCursor(1);
  if (running_flag_set_) {
    std::uint32_t previous = 0;
    SystemParametersInfoA(kSpiSetScreenSaverRunning, 0, &previous, 0);
  }
}

}  // namespace rivo
