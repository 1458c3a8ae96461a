#include "forms/frm_setting_layout.h"

#include "module/settings_table.h"

namespace rivo {

namespace {

const rt::Font kDialogFont{"Arial", 9.75f, 400, 0};
// The face that shows the seconds: MS PGothic by its Japanese name, in the Shift-JIS set.
const rt::Font kSecondsFont{"ＭＳ Ｐゴシック", 9.75f, 400, 128};
// In English: "Sets how many are shown on the screen at one time."
constexpr const char* kFrameToolTip = "画面上に一度に表示する数を指定します。";

void Place(rt::Control& c, double left, double top, double width, double height,
           std::int16_t tab_index) {
  c.SetLeft(left);
  c.SetTop(top);
  c.SetWidth(width);
  c.SetHeight(height);
  c.SetTabIndex(tab_index);
}

}  // namespace

FrmSettingLayout::FrmSettingLayout(rt::Runtime& runtime)
    : rt::Form(runtime, "frmSetting"),
      chkLogo(Add<rt::CheckBox>("chkLogo")),
      btnCancel(Add<rt::CommandButton>("btnCancel")),
      btnOK(Add<rt::CommandButton>("btnOK")),
      Frame1(Add<rt::Frame>("Frame1")),
      txtSec(Add<rt::TextBox>("txtSec", -1, &Frame1)),
      hscSec(Add<rt::HScrollBar>("hscSec", -1, &Frame1)),
      Label1(Add<rt::Label>("Label1", -1, &Frame1)) {
  SetBorderStyle(rt::BorderStyle::kFixedDialog);
  SetMinButton(false);
  SetMaxButton(false);
  SetClientSize(2655, 2220);
  SetFont(kDialogFont);
  for (auto& c : Controls()) c->SetFont(kDialogFont);

  chkLogo.SetCaption("display with Logo");
  Place(chkLogo, 135, 1350, 2445, 285, 5);

  btnCancel.SetCaption("Cancel");
  btnCancel.SetCancel(true);
  Place(btnCancel, 1350, 1755, 1200, 375, 1);

  btnOK.SetCaption("OK");
  btnOK.SetDefault(true);
  Place(btnOK, 90, 1755, 1200, 375, 0);

  Frame1.SetCaption("Image change timer");
  Frame1.SetToolTipText(kFrameToolTip);
  Place(Frame1, 90, 120, 2475, 1125, 2);

  txtSec.SetFont(kSecondsFont);
  Place(txtSec, 765, 675, 690, 330, 4);

  Place(hscSec, 90, 315, 2280, 255, 3);
  hscSec.SetMin(kIntervalSetting.min);
  hscSec.SetMax(kIntervalSetting.max);
  hscSec.SetSmallChange(1);
  hscSec.SetLargeChange(10);
  hscSec.SetValue(kIntervalSetting.min);  // the design value; Form_Load sets the stored one

  Label1.SetCaption("Sec.");
  Place(Label1, 1530, 765, 510, 240, 6);
}

}  // namespace rivo
