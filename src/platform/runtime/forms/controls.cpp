/*
 * Implements the behaviour of the concrete controls: picture sizing, timer scheduling, scroll-bar
 * values and dragging, and text, caption and check-box values. Setters that change something
 * visible call Changed so the form recomposes. The value setters of the scroll bar, text box and
 * check box also raise the control's event, but only when the value really differs. Timers keep
 * their next due time on the host's clock and tell the host through TimersChanged whenever that
 * time may have moved.
 */
#include "platform/runtime/forms/controls.h"

#include <algorithm>

#include "platform/runtime/forms/form.h"
#include "platform/runtime/values/runtime_error.h"
#include "platform/runtime/values/values.h"

namespace rivo::rt {

// --- PictureBox ---

void PictureBox::SetPicture(PictureRef p) {
  picture_ = std::move(p);
  if (auto_size_) FitToPicture();
  Changed();
}

void PictureBox::SetAutoSize(bool v) {
  auto_size_ = v;
  // Fitting goes through SetWidth and SetHeight, which report the change themselves.
  if (v) FitToPicture();
}

void PictureBox::FitToPicture() {
  if (!picture_) return;
  ScreenInfo s = ParentForm().Host().Screen();
  // Pixels to twips: a 32-pixel-wide picture at 15 twips per pixel gives a width of 480 twips.
  SetWidth(static_cast<double>(picture_->WidthPx()) * s.TwipsPerPixelX);
  SetHeight(static_cast<double>(picture_->HeightPx()) * s.TwipsPerPixelY);
}

// --- Image ---

void Image::SetPicture(PictureRef p) {
  picture_ = std::move(p);
  if (picture_ && !stretch_) {
    ScreenInfo s = ParentForm().Host().Screen();
    SetWidth(static_cast<double>(picture_->WidthPx()) * s.TwipsPerPixelX);
    SetHeight(static_cast<double>(picture_->HeightPx()) * s.TwipsPerPixelY);
  }
  Changed();
}

// --- Timer ---

Timer::Timer(Form& form, std::string name, std::int16_t index, Control* container)
    : Control(kKind, form, std::move(name), index, container) {
  SetTabStop(false);
}

void Timer::SetInterval(std::int32_t ms) {
  interval_ = ms;
  Restart();
}

void Timer::Restart() {
  Form& form = ParentForm();
  if (Enabled() && interval_ > 0 && form.Loaded()) {
    // Due one full interval from now, e.g. now 1000 with an interval of 250 ms gives 1250; a
    // disabled timer, a non-positive interval or an unloaded form clears the due time instead.
    due_ = form.Host().Now() + static_cast<std::uint64_t>(interval_);
  } else {
    due_.reset();
  }
  form.Host().TimersChanged();
}

void Timer::Rearm(std::uint64_t now) {
  // Only a running timer is rearmed, and its next due time counts from when the event was raised.
  if (due_) due_ = now + static_cast<std::uint64_t>(interval_);
}

// --- HScrollBar ---

std::int16_t HScrollBar::Clamp(std::int32_t v) const {
  // Min may exceed Max, so the range is taken from the smaller bound to the larger.
  std::int32_t lo = std::min(min_, max_), hi = std::max(min_, max_);
  return static_cast<std::int16_t>(std::clamp(v, lo, hi));
}

void HScrollBar::SetMin(std::int16_t v) {
  min_ = v;
  // Pulls the value back into the new range, raising Change if it moved.
  SetValue(Clamp(value_));
}

void HScrollBar::SetMax(std::int16_t v) {
  max_ = v;
  SetValue(Clamp(value_));
}

void HScrollBar::SetSmallChange(std::int16_t v) {
  if (v < 0) throw RuntimeError::InvalidPropertyValue();
  small_ = v;
}

void HScrollBar::SetLargeChange(std::int16_t v) {
  if (v < 0) throw RuntimeError::InvalidPropertyValue();
  large_ = v;
}

void HScrollBar::SetValue(std::int16_t v) {
  if (v != Clamp(v)) throw RuntimeError::InvalidPropertyValue();
  if (v == value_) return;
  value_ = v;
  Changed();
  if (Change) Change();
}

void HScrollBar::Scroll(ScrollAction action) {
  // Steps run toward Max on the right, also when Min is larger than Max.
  std::int32_t dir = max_ >= min_ ? 1 : -1;
  std::int32_t v = value_;
  switch (action) {
    case ScrollAction::kLineLeft:
      v -= dir * small_;
      break;
    case ScrollAction::kLineRight:
      v += dir * small_;
      break;
    case ScrollAction::kPageLeft:
      v -= dir * large_;
      break;
    case ScrollAction::kPageRight:
      v += dir * large_;
      break;
    case ScrollAction::kFirst:
      v = min_;
      break;
    case ScrollAction::kLast:
      v = max_;
      break;
  }
  SetValue(Clamp(v));
}

void HScrollBar::DragThumb(std::int16_t position) {
  drag_ = Clamp(position);
  Changed();
}

void HScrollBar::ReleaseThumb() {
  if (!drag_) return;
  std::int16_t v = *drag_;
  drag_.reset();
  Changed();
  SetValue(v);
}

// --- TextBox, captions, CheckBox ---

void TextBox::SetText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  Changed();
  if (Change) Change();
}

void CaptionedControl::SetCaption(std::string c) {
  caption_ = std::move(c);
  Changed();
}

void CheckBox::SetValue(std::int16_t v) {
  if (v < 0 || v > 2) throw RuntimeError::InvalidPropertyValue();
  if (v == value_) return;
  value_ = v;
  Changed();
  if (Click) Click();
}

}  // namespace rivo::rt
