#include "module/module_state.h"
#include "platform/runtime/values/values.h"
#include "slideshow/frm_saver.h"

namespace rivo {

// Any key ends the saver, whether a picture box or the form itself has the focus.
void FrmSaver::Form_KeyDown(std::int16_t&, std::int16_t&) {
  QuitSaver();
}

void FrmSaver::picMain_KeyDown(std::int16_t, std::int16_t&, std::int16_t&) {
  QuitSaver();
}

void FrmSaver::picMain_MouseDown(std::int16_t, std::int16_t&, std::int16_t&, float&, float&) {
  QuitSaver();
}

// The first move over a picture only records where the mouse is; a later one ends the saver when
// it changes both coordinates, so a mouse nudged along one axis by a vibration does not.
void FrmSaver::picMain_MouseMove(std::int16_t, std::int16_t&, std::int16_t&, float& X, float& Y) {
  auto differs = [](float a, float b) { return a < b || a > b; };  // unordered counts as equal
  if (m_.gMouseSeen == 1 && differs(X, static_cast<float>(m_.gLastMouseX)) &&
      differs(Y, static_cast<float>(m_.gLastMouseY))) {
    QuitSaver();
  }
  m_.gMouseSeen = 1;
  m_.gLastMouseX = rt::CInt(X);
  m_.gLastMouseY = rt::CInt(Y);
}

void FrmSaver::QuitSaver() {
  if (m_.gMode == "P") return;  // input never ends the preview
  Services& sys = m_.Sys();
  while (sys.ShowCursor(kCursorShow) < 0) {
  }
  if (m_.gUsePassword != 0) {
    // Only the low 16 bits carry the answer.
    if ((sys.VerifyScreenSavePwd(hWnd()) & 0xFFFF) == 0) {
      while (sys.ShowCursor(kCursorHide) >= 0) {
      }
      return;
    }
  }
  std::uint32_t previous = 0;
  sys.SystemParametersInfoA(kSpiSetScreenSaverRunning, 0, &previous, 0);
  Rt().Unload(*this);
  m_.frmSaver.reset();  // the runtime holds the form until this event is over
}

// The preview's form goes away with the host's window; closing the hidden owner window then ends
// the program.
void FrmSaver::Form_Unload(std::int16_t&) {
  if (m_.gMode == "P") {
    Services& sys = m_.Sys();
    Hwnd owner = sys.GetWindow(hWnd(), kGwOwner);
    sys.PostMessageA(owner, kWmClose, 0, 0);
  }
}

}  // namespace rivo
