#include "forms/frm_saver_layout.h"

#include "forms/built_in_pictures.h"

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
  SetIcon(ProgramIcon());
  Timer1.SetEnabled(false);
  Timer1.SetInterval(2000);
  // Picture boxes side by side, each with its full-size picture and the logo in its top-left
  // corner; later siblings lie under earlier ones, so picMain(0) is on top.
  for (std::int16_t i = 0; i < kPictures; ++i) {
    auto& box = Add<rt::PictureBox>("picMain", i);
    box.SetTabIndex(i);
    box.SetLeft(i * kDesignBoxWidth);
    box.SetWidth(kDesignBoxWidth);
    box.SetHeight(kDesignBoxHeight);
    box.SetPicture(FullPicture(i));
    picMain.Add(box);
    auto& logo = Add<rt::Image>("imgLogo", i, &box);
    logo.SetStretch(false);
    logo.SetPicture(LogoPicture());  // takes the logo's natural size
    imgLogo.Add(logo);
  }
  // Preview images side by side below the boxes, stretching their pictures to their size.
  for (std::int16_t i = 0; i < kPictures; ++i) {
    auto& preview = Add<rt::Image>("imgPreview", i);
    preview.SetStretch(true);
    preview.SetLeft(i * kDesignBoxWidth);
    preview.SetTop(kDesignBoxHeight);
    preview.SetWidth(kDesignBoxWidth);
    preview.SetHeight(kDesignBoxHeight);
    preview.SetPicture(PreviewPicture(i));
    imgPreview.Add(preview);
  }
}

}  // namespace rivo
