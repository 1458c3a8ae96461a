#include "platform/win32/native_controls.h"

namespace rivo::win32 {

NativeControls::NativeControls(rt::Runtime& runtime, rt::Form& form, HWND window)
    : runtime_(runtime), form_(form), window_(window) {}

NativeControls::~NativeControls() {
  for (auto& [font, handle] : fonts_) DeleteObject(handle);
}

bool NativeControls::Wanted(const rt::Form&) {
  return false;
}
void NativeControls::CreateAll() {}
void NativeControls::Sync(rt::Control&) {}
bool NativeControls::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) {
  return false;
}
bool NativeControls::PreTranslate(MSG&) {
  return false;
}
void NativeControls::Focus(rt::Control*) {}
HWND NativeControls::WindowOf(const rt::Control&) const {
  return nullptr;
}
rt::Control* NativeControls::ControlOf(HWND) const {
  return nullptr;
}

}  // namespace rivo::win32
