#pragma once

#include "forms/frm_setting_layout.h"

namespace rivo {

class ModuleState;

// The settings dialog: its layout with the handlers of its events. The two values cross between
// the module state and the controls only on load (state to controls) and on OK (controls to
// state); in between they live in the controls.
class FrmSetting : public FrmSettingLayout {
 public:
  FrmSetting(rt::Runtime& runtime, ModuleState& module);

 private:
  void Form_Load();
  void hscSec_Change();
  void btnOK_Click();
  void btnCancel_Click();

  ModuleState& m_;
};

}  // namespace rivo
