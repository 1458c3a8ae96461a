#include "settings/settings_dialog.h"

#include "platform/runtime/values/values.h"
#include "settings/frm_setting.h"

namespace rivo {

namespace {

// Where the cursor is taken to be when the system cannot tell, in screen pixels.
constexpr std::int32_t kUnknownCursorPx = 1500;
// The dialog's top-left corner lies this many pixels left of and above the cursor.
constexpr std::int32_t kOffsetFromCursorPx = 180;

// One axis of the placement: near the cursor, pushed back onto the screen. A dialog past the far
// edge is aligned with it (even when that puts it before 0 on a screen smaller than the dialog),
// one before the near edge starts at 0.
double PlaceOnAxis(std::int32_t cursor_px, float twips_per_pixel, float screen_size,
                   float dialog_size) {
  std::int32_t start =
      rt::CLng(rt::SubI32(cursor_px, kOffsetFromCursorPx) * static_cast<double>(twips_per_pixel));
  double far_limit = static_cast<double>(screen_size) - static_cast<double>(dialog_size);
  if (start > far_limit) return far_limit;
  return start < 0 ? 0 : start;
}

}  // namespace

void ShowSettingsDialog(ModuleState& m) {
  rt::Runtime& runtime = m.Rt();
  std::shared_ptr<FrmSetting>& frmSetting = m.frmSetting;
  Point cursor;
  if (m.Sys().GetCursorPos(cursor) == 0) cursor = {kUnknownCursorPx, kUnknownCursorPx};

  frmSetting = std::make_shared<FrmSetting>(runtime, m);
  runtime.Load(*frmSetting);

  rt::ScreenInfo screen = runtime.Screen();
  frmSetting->SetLeft(
      PlaceOnAxis(cursor.x, screen.TwipsPerPixelX, screen.Width, frmSetting->Width()));
  frmSetting->SetTop(
      PlaceOnAxis(cursor.y, screen.TwipsPerPixelY, screen.Height, frmSetting->Height()));
  frmSetting->SetCaption(kSaverTitle);

  runtime.Show(*frmSetting, 1);
  frmSetting.reset();
}

}  // namespace rivo
