#include "platform/runtime/values/values.h"
#include "slideshow/frm_saver.h"
#include "slideshow/place_logo.h"
#include "startup/saver_api.h"

namespace rivo {

// Mode "S": the slideshow form over the whole screen in black, every picture centred on it, the
// preview images out of sight, the logos placed (or hidden), then the form shown topmost with the
// system told that a saver runs and the cursor hidden.
void SaverApi::SetUpFullScreen() {
  if (!frmSaver) frmSaver = std::make_shared<FrmSaver>(rt_, *this);
  FrmSaver& form = *frmSaver;
  rt_.Load(form);
  form.SetLeft(0);
  form.SetTop(0);
  rt::ScreenInfo screen = rt_.Screen();
  form.SetWidth(screen.Width);
  form.SetHeight(screen.Height);
  form.SetBackColor(0);

  std::int16_t upper = form.picMain.UBound();
  std::int16_t lower = form.picMain.LBound();
  for (std::int16_t i = lower; i <= upper; i = rt::AddI16(i, 1)) {
    rt::Image& preview = form.imgPreview(i);
    preview.SetLeft(0);
    preview.SetTop(0);
    preview.SetWidth(0);
    preview.SetHeight(0);
    rt::PictureBox& pic = form.picMain(i);
    pic.SetAutoSize(true);
    pic.SetLeft((static_cast<double>(form.Width()) - pic.Width()) / 2.0);
    pic.SetTop((static_cast<double>(form.Height()) - pic.Height()) / 2.0);
  }

  rt_.Randomize();

  upper = form.picMain.UBound();
  lower = form.picMain.LBound();
  if (gShowLogo == 1) {
    for (std::int16_t i = lower; i <= upper; i = rt::AddI16(i, 1)) {
      PlaceLogo(*this, i);
      form.imgLogo(i).ZOrder(0);
    }
  } else {
    for (std::int16_t i = lower; i <= upper; i = rt::AddI16(i, 1)) {
      form.imgLogo(i).SetHeight(0);
      form.imgLogo(i).SetWidth(0);
    }
  }

  form.SetWindowState(0);
  form.SetCaption(kSaverTitle);  // from here on another copy finds this window and stays away
  rt_.Show(form);
  sys_.SetWindowPos(form.hWnd(), kHwndTopmost, 0, 0, 0, 0, kSwpNoSize + kSwpNoMove);
  std::uint32_t previous = 0;
  sys_.SystemParametersInfoA(kSpiSetScreenSaverRunning, static_cast<std::uint32_t>(-1), &previous,
                             0);
  while (sys_.ShowCursor(kCursorHide) >= 0) {
  }
}

}  // namespace rivo
