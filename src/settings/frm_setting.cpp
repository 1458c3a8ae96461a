#include "settings/frm_setting.h"

#include <algorithm>

#include "module/module_state.h"
#include "module/settings_table.h"
#include "platform/runtime/values/values.h"
#include "settings/settings_store.h"

namespace rivo {

FrmSetting::FrmSetting(rt::Runtime& runtime, ModuleState& module)
    : FrmSettingLayout(runtime), m_(module) {
  Load = [this] { Form_Load(); };
  hscSec.Change = [this] { hscSec_Change(); };
  btnOK.Click = [this] { btnOK_Click(); };
  btnCancel.Click = [this] { btnCancel_Click(); };
}

void FrmSetting::Form_Load() {
  m_.Sys().SetWindowPos(hWnd(), kHwndTopmost, 0, 0, 0, 0, kSwpNoSize | kSwpNoMove);

  // A stored value the dialog cannot show must not keep the user from repairing it here: the
  // interval is shown as the nearest one the scroll bar offers, and a logo switch other than
  // 0, 1 or 2 (the logo is off for any value but 1) as unchecked. OK then stores what is shown.
  std::int32_t interval = std::clamp<std::int32_t>(m_.gIntervalSec, hscSec.Min(), hscSec.Max());
  hscSec.SetValue(rt::ToI16(interval));  // a change runs hscSec_Change
  bool logo_showable = m_.gShowLogo >= kLogoSetting.min && m_.gShowLogo <= kLogoSetting.max;
  chkLogo.SetValue(logo_showable ? m_.gShowLogo : std::int16_t{0});
  // Also shows the interval that equals the scroll bar's design value and so raised no change.
  txtSec.SetText(rt::DecimalText(interval));
}

void FrmSetting::hscSec_Change() {
  txtSec.SetText(rt::DecimalText(hscSec.Value()));
}

void FrmSetting::btnOK_Click() {
  m_.gIntervalSec = hscSec.Value();
  m_.gShowLogo = chkLogo.Value();
  SaveSettings(m_);
  Rt().Unload(*this);
}

void FrmSetting::btnCancel_Click() {
  Rt().Unload(*this);
}

}  // namespace rivo
