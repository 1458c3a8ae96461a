#pragma once

#include "platform/runtime/forms/controls.h"
#include "platform/runtime/forms/form.h"

namespace rivo {

// The design of the settings dialog: a frame holding the interval's scroll bar, the text box that
// shows it and its unit label; below it the logo check box, OK and Cancel.
class FrmSettingLayout : public rt::Form {
 public:
  explicit FrmSettingLayout(rt::Runtime& runtime);

  // In the order they are created.
  rt::CheckBox& chkLogo;
  rt::CommandButton& btnCancel;
  rt::CommandButton& btnOK;
  rt::Frame& Frame1;
  rt::TextBox& txtSec;
  rt::HScrollBar& hscSec;
  rt::Label& Label1;
};

}  // namespace rivo
