#pragma once

#include "platform/runtime/forms/control_array.h"
#include "platform/runtime/forms/controls.h"
#include "platform/runtime/forms/form.h"

namespace rivo {

// The design of the slideshow form: a timer, six picture boxes each holding one full-size picture
// and its logo, and six preview images, stacked with the first of each array on top.
class FrmSaverLayout : public rt::Form {
 public:
  explicit FrmSaverLayout(rt::Runtime& runtime);

  rt::Timer& Timer1;
  rt::ControlArray<rt::PictureBox> picMain;
  rt::ControlArray<rt::Image> imgLogo;
  rt::ControlArray<rt::Image> imgPreview;
};

}  // namespace rivo
