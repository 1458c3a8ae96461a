#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/dispatch/runtime.h"
#include "platform/services.h"

namespace rivo {

class FrmSaver;
class FrmSetting;

// The state of the saver_API module, which its routines (startup/, slideshow/, settings/) and
// the forms' handlers share: the two contracts, the module's variables and the forms' global
// instances. One per process.
class ModuleState {
 public:
  ModuleState(rt::Runtime& runtime, Services& services) : rt_(runtime), sys_(services) {}
  ModuleState(const ModuleState&) = delete;
  ModuleState& operator=(const ModuleState&) = delete;

  rt::Runtime& Rt() { return rt_; }
  Services& Sys() { return sys_; }

  // --- Zero or empty when the process starts ---
  std::int32_t gLogoX = 0;
  std::int32_t gLogoY = 0;
  std::int32_t gPicOffsetX = 0;
  std::int32_t gPicOffsetY = 0;
  std::int16_t gMouseSeen = 0;
  std::int16_t gLastMouseX = 0;
  std::int16_t gLastMouseY = 0;
  std::string gMode;
  std::int32_t gIntervalSec = 0;
  std::int16_t gShowLogo = 0;
  std::int16_t gUsePassword = 0;

  // The forms' global instances.
  std::shared_ptr<FrmSaver> frmSaver;
  std::shared_ptr<FrmSetting> frmSetting;

 protected:
  ~ModuleState() = default;

  rt::Runtime& rt_;
  Services& sys_;
};

// Window titles other copies and the host look for.
inline constexpr const char* kSaverTitle = "ScreenSaver";
inline constexpr const char* kPreviewTitle = "ScreenSaver Preview";

}  // namespace rivo
