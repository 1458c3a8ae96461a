/*
 * Starts the saver program: Run hands Main to the runtime, and Main picks a mode from the command
 * line and sets it up. Before choosing, Main reads the password flag from the user's desktop
 * registry key and loads the settings. "A" opens the password change, "C" or no mode opens the
 * settings dialog, and "P" and "S" build the slideshow form as a preview or full screen. For "P"
 * and "S", StartSlideshowTimer runs after the set-up, because it uses the frmSaver that the set-up
 * creates.
 */
#include "startup/saver_api.h"

#include <array>

#include "platform/runtime/values/values.h"
#include "settings/settings_dialog.h"
#include "settings/settings_store.h"
#include "slideshow/frm_saver.h"

namespace rivo {

SaverApi::SaverApi(rt::Runtime& runtime, Services& services) : ModuleState(runtime, services) {
  // Whatever ends the program must not leave the cursor hidden or the saver flag set.
  rt_.SetRestoreSystem([this] { sys_.RestoreSystemState(); });
}

SaverApi::~SaverApi() {
  rt_.SetRestoreSystem(nullptr);
}

void SaverApi::Run() {
  rt_.Start([this] { Main(); });
}

void SaverApi::Main() {
  // Another copy's saver or settings dialog is up: do nothing at all.
  if (sys_.FindWindowA(nullptr, kSaverTitle) != 0) return;

  // Reset so that the first mouse move over a picture only records the position, and a missing or
  // unreadable registry value leaves the password check off.
  gMouseSeen = 0;
  gUsePassword = 0;

  HKey key = 0;
  if (sys_.RegOpenKeyExA(kHkeyCurrentUser, "Control Panel\\desktop", 0, kKeyQueryValue, key) ==
      kErrorSuccess) {
    std::array<std::uint8_t, 4> buffer{};
    std::uint32_t size = 4;
    std::uint32_t type = 0;
    if (sys_.RegQueryValueExA(key, "ScreenSaveUsePassword", type, buffer, size) == kErrorSuccess) {
      // Whatever its type, the value is read as a little-endian 32-bit integer.
      auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(buffer[0]) |
                                             static_cast<std::uint32_t>(buffer[1]) << 8 |
                                             static_cast<std::uint32_t>(buffer[2]) << 16 |
                                             static_cast<std::uint32_t>(buffer[3]) << 24);
      gUsePassword = rt::ToI16(value);
    }
    sys_.RegCloseKey(key);
  }

  LoadSettings(*this);

  // The mode is the second character of the command line, upper-cased: "/p 1234" gives "P".
  gMode = rt::UCase(rt::Mid(rt_.Command(), 2, 1));

  if (gMode == "A") {
    Hwnd handle = ParseHostWindow();
    // With no handle on the command line, the foreground window owns the password dialog.
    if (handle == 0) handle = sys_.GetForegroundWindow();
    sys_.PwdChangePasswordA("SCRSAVE", handle, 0, 0);
  } else if (gMode == "C" || gMode.empty()) {
    ShowSettingsDialog(*this);
  } else if (gMode == "P") {
    SetUpPreview();
    StartSlideshowTimer();
  } else if (gMode == "S") {
    SetUpFullScreen();
    StartSlideshowTimer();
  }
}

std::int32_t SaverApi::ParseHostWindow() {
  // The handle is whatever follows the mode letter: "/p 1234" leaves " 1234", which trims to 1234.
  return rt::CLng(rt::Val(rt::Trim(rt::Mid(rt_.Command(), 3))));
}

void SaverApi::StartSlideshowTimer() {
  // The interval is in milliseconds: a gIntervalSec of 5 gives 5000.
  frmSaver->Timer1.SetInterval(rt::MulI32(gIntervalSec, 1000));
  frmSaver->Timer1.SetEnabled(true);
}

}  // namespace rivo
