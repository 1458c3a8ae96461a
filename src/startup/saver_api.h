#pragma once

#include <cstdint>

#include "module/module_state.h"

namespace rivo {

// The module saver_API: the start-up routine and the mode set-ups, on the module's state. The
// slideshow's and the settings' routines live in their folders (slideshow/place_logo.h,
// settings/settings_store.h, settings/settings_dialog.h).
class SaverApi : public ModuleState {
 public:
  SaverApi(rt::Runtime& runtime, Services& services);
  ~SaverApi();

  // Runs Main under the runtime; the program then lives on its forms' events.
  void Run();

  void Main();
  std::int32_t ParseHostWindow();
  void StartSlideshowTimer();
  void SetUpFullScreen();
  void SetUpPreview();
};

}  // namespace rivo
