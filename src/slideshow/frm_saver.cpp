#include "slideshow/frm_saver.h"

#include "module/module_state.h"
#include "platform/runtime/values/values.h"
#include "slideshow/place_logo.h"

namespace rivo {

FrmSaver::FrmSaver(rt::Runtime& runtime, ModuleState& module)
    : FrmSaverLayout(runtime), m_(module) {
  Load = [this] { Form_Load(); };
  Unload = [this](std::int16_t& cancel) { Form_Unload(cancel); };
  KeyDown = [this](std::int16_t& key, std::int16_t& shift) { Form_KeyDown(key, shift); };
  Timer1.Tick = [this] { Timer1_Timer(); };
  for (std::int16_t i = picMain.LBound(); i <= picMain.UBound(); ++i) {
    rt::PictureBox& box = picMain(i);
    box.KeyDown = [this, i](std::int16_t& key, std::int16_t& shift) {
      picMain_KeyDown(i, key, shift);
    };
    box.MouseDown = [this, i](std::int16_t& button, std::int16_t& shift, float& x, float& y) {
      picMain_MouseDown(i, button, shift, x, y);
    };
    box.MouseMove = [this, i](std::int16_t& button, std::int16_t& shift, float& x, float& y) {
      picMain_MouseMove(i, button, shift, x, y);
    };
  }
}

void FrmSaver::Form_Load() {
  mSlideIndex = 0;
}

// One step of the slideshow. Full screen: the current picture goes to the back of the stack,
// uncovering the next, and its logo gets a new spot for its next showing. Preview: the current
// preview comes to the front.
void FrmSaver::Timer1_Timer() {
  std::int16_t i = mSlideIndex;
  if (m_.gMode == "P") {
    imgPreview(i).ZOrder(0);
    mSlideIndex = i == imgPreview.UBound() ? imgPreview.LBound() : rt::AddI16(i, 1);
  } else if (m_.gMode == "S") {
    if (m_.gShowLogo == 1) {
      picMain(i).ZOrder(1);
      PlaceLogo(m_, i);
      imgLogo(i).ZOrder(0);
    } else {
      imgLogo(i).ZOrder(1);
      picMain(i).ZOrder(1);
    }
    mSlideIndex = i == picMain.UBound() ? picMain.LBound() : rt::AddI16(i, 1);
  }
}

}  // namespace rivo
