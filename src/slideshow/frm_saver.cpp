#include "slideshow/frm_saver.h"

#include "startup/saver_api.h"

namespace rivo {

FrmSaver::FrmSaver(rt::Runtime& runtime, SaverApi& module)
    : FrmSaverLayout(runtime), m_(module) {
  Load = [this] { Form_Load(); };
}

void FrmSaver::Form_Load() { mSlideIndex = 0; }

}  // namespace rivo
