#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/hwnd.h"
#include "platform/runtime/runtime.h"
#include "platform/services.h"

namespace rivo {

class FrmSaver;
class FrmSetting;

// The module saver_API: the start-up routine, the module state the forms share, and the mode
// set-ups. One instance per process.
class SaverApi {
 public:
  SaverApi(rt::Runtime& runtime, Services& services);
  ~SaverApi();
  SaverApi(const SaverApi&) = delete;
  SaverApi& operator=(const SaverApi&) = delete;

  // Runs Main under the runtime; the program then lives on its forms' events.
  void Run();

  // --- Start-up and modes ---
  void Main();
  std::int32_t ParseHostWindow();
  void StartSlideshowTimer();
  void SetUpFullScreen();
  void SetUpPreview();
  void ShowSettingsDialog();

  // --- Slideshow ---
  void PlaceLogo(std::int16_t i);

  // --- Settings store ---
  void LoadSettings();
  void SaveSettings();

  rt::Runtime& Rt() { return rt_; }
  Services& Sys() { return sys_; }

  // --- Module state: zero or empty when the process starts ---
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

 private:
  rt::Runtime& rt_;
  Services& sys_;
};

// Window titles other copies and the host look for.
inline constexpr const char* kSaverTitle = "ScreenSaver";
inline constexpr const char* kPreviewTitle = "ScreenSaver Preview";

}  // namespace rivo
