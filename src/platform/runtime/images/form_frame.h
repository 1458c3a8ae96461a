#pragma once

#include "platform/runtime/forms/form.h"
#include "platform/runtime/images/compositor.h"
#include "platform/runtime/images/picture_decoder.h"

namespace rivo::rt {

struct ScreenInfo;

// The picture a form's window shows. A change only marks it stale (Present); it is composed when
// the window is next drawn or looked at, once however many changes came before, so that a
// window merely exposed again costs no composition and a run that nobody watches decodes
// nothing. An adapter keeps one for each form window.
class FormFrame {
 public:
  explicit FormFrame(PictureDecoder& decoder) : compositor_(decoder) {}

  void Invalidate() { stale_ = true; }
  // The frame at the screen's twips per pixel, composed first if stale. It stays valid until the
  // next call.
  const RgbaImage& Current(const Form& form, const ScreenInfo& screen);
  // Where the frame holds anything but the form's back colour (Compositor::Drawn).
  PixelRect Drawn() const { return compositor_.Drawn(); }

  // For a window that lends the memory it shows: the frame laid out first if stale, so that its
  // size, Drawn() and back colour are known (Layout()), then composed into the part of it the
  // target holds, returning what changed there. The form must not change in between.
  void Plan(const Form& form, const ScreenInfo& screen);
  PixelRect ComposeInto(const ComposeTarget& target);
  bool Stale() const { return stale_; }
  const Compositor& Layout() const { return compositor_; }
  // How many times the frame was composed so far.
  int Compositions() const { return compositions_; }
  // The decoded pictures the frame holds.
  const PictureCache& Pictures() const { return compositor_.Pictures(); }

 private:
  Compositor compositor_;
  bool stale_ = true;
  bool lent_ = false;  // the last composition went into a lent target, not the owned frame
  int compositions_ = 0;
};

}  // namespace rivo::rt
