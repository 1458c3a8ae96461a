/*
 * Holds a form's window properties, with width and height covering the whole window including its
 * frame; client sizes subtract the platform's frame size, converted from pixels to twips. Every
 * window setter marks the form for painting and, once it is loaded, asks the platform to sync its
 * window. Control edits and focus moves reach the platform the same way, only while the form is
 * loaded.
 */
#include "platform/runtime/forms/form.h"

#include "platform/runtime/platform.h"
#include "platform/runtime/values/runtime_error.h"
#include "platform/runtime/values/values.h"

namespace rivo::rt {

Form::Form(Runtime& runtime, std::string name)
    : runtime_(runtime), host_(HostOf(runtime)), name_(std::move(name)) {}

Form::~Form() = default;

void Form::Adopt(std::unique_ptr<Control> c) {
  controls_.push_back(std::move(c));
}

void Form::SetClientSize(double width, double height) {
  FrameSizePx frame = host_.GetPlatform().FrameSize(*this);
  ScreenInfo s = host_.Screen();
  // Adds the frame back, e.g. a client width of 4800 twips with a frame width of 8 pixels at 15
  // twips per pixel sets Width to 4920.
  SetWidth(width + frame.width * static_cast<double>(s.TwipsPerPixelX));
  SetHeight(height + frame.height * static_cast<double>(s.TwipsPerPixelY));
}

float Form::ClientWidth() const {
  FrameSizePx frame = host_.GetPlatform().FrameSize(*this);
  return ToSingle(width_ - frame.width * static_cast<double>(host_.Screen().TwipsPerPixelX));
}

float Form::ClientHeight() const {
  FrameSizePx frame = host_.GetPlatform().FrameSize(*this);
  return ToSingle(height_ - frame.height * static_cast<double>(host_.Screen().TwipsPerPixelY));
}

void Form::SetLeft(double v) {
  left_ = ToSingle(v);
  WindowChanged();
}

void Form::SetTop(double v) {
  top_ = ToSingle(v);
  WindowChanged();
}

void Form::SetWidth(double v) {
  float w = ToSingle(v);
  if (w < 0) throw RuntimeError::InvalidPropertyValue();
  width_ = w;
  WindowChanged();
}

void Form::SetHeight(double v) {
  float h = ToSingle(v);
  if (h < 0) throw RuntimeError::InvalidPropertyValue();
  height_ = h;
  WindowChanged();
}

void Form::SetCaption(std::string c) {
  caption_ = std::move(c);
  WindowChanged();
}

void Form::SetBackColor(std::int32_t c) {
  back_color_ = c;
  WindowChanged();
}

void Form::SetWindowState(std::int16_t s) {
  if (s < 0 || s > 2) throw RuntimeError::InvalidPropertyValue();
  window_state_ = s;
  WindowChanged();
}

void Form::SetFocus(Control* c) {
  if (c == active_) return;
  Control* previous = active_;
  active_ = c;
  // Before loading only the active control is recorded; once loaded, both the old and the new
  // focus owner are passed to the platform.
  if (!loaded_) return;
  if (previous) host_.GetPlatform().ControlChanged(*this, *previous);
  if (c) host_.GetPlatform().ControlChanged(*this, *c);
}

void Form::ControlChanged(Control& c) {
  needs_paint_ = true;
  if (loaded_) host_.GetPlatform().ControlChanged(*this, c);
}

void Form::WindowChanged() {
  needs_paint_ = true;
  if (loaded_) host_.GetPlatform().SyncFormWindow(*this);
}

}  // namespace rivo::rt
