#pragma once

#include <cstdint>

#include "forms/frm_saver_layout.h"

namespace rivo {

class SaverApi;

// The slideshow form: its layout with the handlers of its events.
class FrmSaver : public FrmSaverLayout {
 public:
  FrmSaver(rt::Runtime& runtime, SaverApi& module);

  std::int16_t mSlideIndex = 0;

 private:
  void Form_Load();

  SaverApi& m_;
};

}  // namespace rivo
