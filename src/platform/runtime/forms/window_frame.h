#pragma once

#include <cstdint>

#include "platform/runtime/platform.h"
#include "platform/services.h"

namespace rivo::rt {

// Window styles a form's window carries beside those the services name (kWsPopup, kWsChild,
// kWsVisible), with the window system's own values, as GetWindowLongA reports them.
inline constexpr std::int32_t kWsClipSiblings = 0x04000000;
inline constexpr std::int32_t kWsClipChildren = 0x02000000;
inline constexpr std::int32_t kWsCaption = 0x00C00000;
inline constexpr std::int32_t kWsSysMenu = 0x00080000;
inline constexpr std::int32_t kWsMinimizeBox = 0x00020000;
inline constexpr std::int32_t kWsMaximizeBox = 0x00010000;
inline constexpr std::int32_t kWsExDlgModalFrame = 0x00000001;
inline constexpr std::int32_t kWsExWindowEdge = 0x00000100;
inline constexpr std::int32_t kWsExControlParent = 0x00010000;

struct WindowStyles {
  std::int32_t style = 0;
  std::int32_t ex_style = 0;
};

// The styles of a form's window, created hidden: a borderless form is a bare popup; a fixed
// dialog has a caption with the close box (and the minimise and maximise boxes it asks for) and
// a frame that cannot be dragged to another size.
WindowStyles FormWindowStyles(const Form& form);

// The frame around a bordered form's client area where the window system has no measure of its
// own: borders of 3 pixels and a caption of 20. A borderless form has none.
FrameSizePx StandardFrameSize(const Form& form);

// Where the client area begins inside a window's rectangle: the borders are as wide on every
// side, and the caption lies on top.
struct ClientOffset {
  int x = 0;
  int y = 0;
};
ClientOffset ClientOrigin(const FrameSizePx& frame);

}  // namespace rivo::rt
