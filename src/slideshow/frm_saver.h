#pragma once

#include <cstdint>

#include "forms/frm_saver_layout.h"

namespace rivo {

class ModuleState;

// The slideshow form: its layout with the handlers of its events.
class FrmSaver : public FrmSaverLayout {
 public:
  FrmSaver(rt::Runtime& runtime, ModuleState& module);

  // The picture (or preview) the next tick acts on.
  std::int16_t mSlideIndex = 0;

 private:
  // The slideshow.
  void Form_Load();
  void Timer1_Timer();

  // The input watch and the way out.
  void Form_KeyDown(std::int16_t& KeyCode, std::int16_t& Shift);
  void picMain_KeyDown(std::int16_t Index, std::int16_t& KeyCode, std::int16_t& Shift);
  void picMain_MouseDown(std::int16_t Index, std::int16_t& Button, std::int16_t& Shift, float& X,
                         float& Y);
  void picMain_MouseMove(std::int16_t Index, std::int16_t& Button, std::int16_t& Shift, float& X,
                         float& Y);
  void Form_Unload(std::int16_t& Cancel);
  void QuitSaver();

  ModuleState& m_;
};

}  // namespace rivo
