/*
 * Derives a form window's styles and its frame's pixel measures from its border setting.
 */
#include "platform/runtime/forms/window_frame.h"

#include "platform/runtime/forms/form.h"

namespace rivo::rt {

namespace {

constexpr int kBorderPx = 3;
constexpr int kCaptionPx = 20;

}  // namespace

WindowStyles FormWindowStyles(const Form& form) {
  WindowStyles s;
  s.style = kWsPopup | kWsClipChildren | kWsClipSiblings;
  if (form.GetBorderStyle() == BorderStyle::kFixedDialog) {
    s.style |= kWsCaption | kWsSysMenu;
    if (form.MinButton()) s.style |= kWsMinimizeBox;
    if (form.MaxButton()) s.style |= kWsMaximizeBox;
    s.ex_style |= kWsExDlgModalFrame | kWsExWindowEdge | kWsExControlParent;
  }
  return s;
}

FrameSizePx StandardFrameSize(const Form& form) {
  if (form.GetBorderStyle() == BorderStyle::kNone) return {};
  // That is 6 pixels wide and 26 high.
  return {2 * kBorderPx, 2 * kBorderPx + kCaptionPx};
}

ClientOffset ClientOrigin(const FrameSizePx& frame) {
  // Half the width is one border; the height less the bottom border puts the client area below the
  // caption, at (3, 23) for the standard frame.
  int border = frame.width / 2;
  return {border, frame.height - border};
}

}  // namespace rivo::rt
