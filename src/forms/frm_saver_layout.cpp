#include "forms/frm_saver_layout.h"

namespace rivo {

namespace {
constexpr int kPictures = 6;
constexpr double kDesignBoxWidth = 1365;
constexpr double kDesignBoxHeight = 1140;
}  // namespace

FrmSaverLayout::FrmSaverLayout(rt::Runtime& runtime)
    : rt::Form(runtime, "frmSaver"), Timer1(Add<rt::Timer>("Timer1")) {
  SetBorderStyle(rt::BorderStyle::kNone);
  SetKeyPreview(false);
  Timer1.SetEnabled(false);
  Timer1.SetInterval(2000);
  for (std::int16_t i = 0; i < kPictures; ++i) {
    auto& box = Add<rt::PictureBox>("picMain", i);
    box.SetTabIndex(i);
    box.SetLeft(i * kDesignBoxWidth);
    box.SetWidth(kDesignBoxWidth);
    box.SetHeight(kDesignBoxHeight);
    picMain.Add(box);
    auto& logo = Add<rt::Image>("imgLogo", i, &box);
    logo.SetStretch(false);
    imgLogo.Add(logo);
  }
  for (std::int16_t i = 0; i < kPictures; ++i) {
    auto& preview = Add<rt::Image>("imgPreview", i);
    preview.SetStretch(true);
    preview.SetLeft(i * kDesignBoxWidth);
    preview.SetTop(kDesignBoxHeight);
    preview.SetWidth(kDesignBoxWidth);
    preview.SetHeight(kDesignBoxHeight);
    imgPreview.Add(preview);
  }
}

}  // namespace rivo
