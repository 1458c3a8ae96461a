#include "slideshow/place_logo.h"

#include "platform/runtime/values/values.h"
#include "slideshow/frm_saver.h"

namespace rivo {

// When the picture is wider than the form, a spot in the hidden margin of a centred picture is
// moved one margin towards the middle, so that the logo always lands on the visible part.
void PlaceLogo(ModuleState& m, std::int16_t i) {
  rt::Runtime& runtime = m.Rt();
  std::int32_t& gLogoX = m.gLogoX;
  std::int32_t& gLogoY = m.gLogoY;
  std::int32_t& gPicOffsetX = m.gPicOffsetX;
  std::int32_t& gPicOffsetY = m.gPicOffsetY;
  FrmSaver& form = *m.frmSaver;
  rt::PictureBox& pic = form.picMain(i);
  rt::Image& logo = form.imgLogo(i);
  float form_w = form.Width(), form_h = form.Height();
  float pic_w = pic.Width(), pic_h = pic.Height();
  float logo_w = logo.Width(), logo_h = logo.Height();

  if (form_w == pic_w) {
    logo.SetTop(runtime.Rnd() * (static_cast<double>(form_h) - logo_h));
    logo.SetLeft(runtime.Rnd() * (static_cast<double>(form_w) - logo_w));
  } else if (form_w > pic_w) {
    logo.SetTop(runtime.Rnd() * (static_cast<double>(pic_h) - logo_h));
    logo.SetLeft(runtime.Rnd() * (static_cast<double>(pic_w) - logo_w));
  } else {
    gPicOffsetY = rt::CLng((static_cast<double>(pic_h) - form_h) / 2.0);
    gPicOffsetX = rt::CLng((static_cast<double>(pic_w) - form_w) / 2.0);
    gLogoY = rt::CLng(runtime.Rnd() * (static_cast<double>(pic_h) - logo_h));
    gLogoX = rt::CLng(runtime.Rnd() * (static_cast<double>(pic_w) - logo_w));

    std::int32_t top = gLogoY;
    if (gLogoY < gPicOffsetY) {
      top = rt::AddI32(gLogoY, gPicOffsetY);
    } else if ((static_cast<double>(pic.Height()) - logo.Height()) - gPicOffsetY < gLogoY) {
      top = rt::SubI32(gLogoY, gPicOffsetY);
    }
    logo.SetTop(top);

    std::int32_t left = gLogoX;
    if (gLogoX < gPicOffsetX) {
      left = rt::AddI32(gLogoX, gPicOffsetX);
    } else if ((static_cast<double>(pic.Width()) - logo.Width()) - gPicOffsetX < gLogoX) {
      left = rt::SubI32(gLogoX, gPicOffsetX);
    }
    logo.SetLeft(left);
  }
}

}  // namespace rivo
