#include "platform/runtime/values/values.h"
#include "slideshow/frm_saver.h"
#include "startup/saver_api.h"

namespace rivo {

// Mode "P": the slideshow form as a child of the host's preview window, its size, with the
// full-size pictures shrunk to nothing and the previews stretched over the whole form.
void SaverApi::SetUpPreview() {
  if (!frmSaver) frmSaver = std::make_shared<FrmSaver>(rt_, *this);
  FrmSaver& form = *frmSaver;
  rt_.Load(form);
  Hwnd host = ParseHostWindow();
  Rect rect;
  bool host_exists = sys_.GetWindowRect(host, rect) != 0;
  form.SetTop(0);
  form.SetLeft(0);
  rt::ScreenInfo screen = rt_.Screen();
  form.SetWidth(static_cast<double>(rt::SubI32(rect.right, rect.left)) * screen.TwipsPerPixelX);
  form.SetHeight(static_cast<double>(rt::SubI32(rect.bottom, rect.top)) * screen.TwipsPerPixelY);
  form.SetBackColor(0);

  std::int16_t upper = form.picMain.UBound();
  std::int16_t lower = form.picMain.LBound();
  for (std::int16_t i = lower; i <= upper; i = rt::AddI16(i, 1)) {
    rt::PictureBox& pic = form.picMain(i);
    pic.SetAutoSize(true);
    pic.SetLeft(0);
    pic.SetTop(0);
    pic.SetWidth(0);
    pic.SetHeight(0);
    rt::Image& preview = form.imgPreview(i);
    preview.SetLeft(0);
    preview.SetTop(0);
    preview.SetWidth(form.Width());
    preview.SetHeight(form.Height());
  }

  form.SetCaption(kPreviewTitle);
  std::int32_t style = sys_.GetWindowLongA(form.hWnd(), kGwlStyle);
  sys_.SetWindowLongA(form.hWnd(), kGwlStyle, style | kWsChild);
  sys_.SetParent(form.hWnd(), host);
  if (!host_exists) {
    // No host window (a missing or wrong handle): nothing could ever show the preview or close
    // it, so it goes at once rather than run on invisibly; its unload ends the program.
    rt_.Unload(form);
    return;
  }
  rt_.Show(form);
}

}  // namespace rivo
