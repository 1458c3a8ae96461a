#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/forms/control.h"
#include "platform/runtime/forms/picture.h"

namespace rivo::rt {

// A windowed container that shows its picture at natural size from its top-left corner.
class PictureBox : public Control {
 public:
  static constexpr ControlKind kKind = ControlKind::kPictureBox;
  PictureBox(Form& form, std::string name, std::int16_t index, Control* container)
      : Control(kKind, form, std::move(name), index, container) {}
  const PictureRef& Picture() const { return picture_; }
  void SetPicture(PictureRef p);
  bool AutoSize() const { return auto_size_; }
  // Switching AutoSize on fits the box to its picture at once.
  void SetAutoSize(bool v);

 private:
  void FitToPicture();
  PictureRef picture_;
  bool auto_size_ = false;
};

// A windowless picture drawn on its container; with Stretch it scales its picture to its size.
class Image : public Control {
 public:
  static constexpr ControlKind kKind = ControlKind::kImage;
  Image(Form& form, std::string name, std::int16_t index, Control* container)
      : Control(kKind, form, std::move(name), index, container) {}
  const PictureRef& Picture() const { return picture_; }
  // Without Stretch the image takes its picture's natural size.
  void SetPicture(PictureRef p);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v) { stretch_ = v; }

 private:
  PictureRef picture_;
  bool stretch_ = false;
};

// Raises Tick every Interval milliseconds while enabled; the first event comes one full interval
// after it was enabled. An interval of 0 or less raises nothing.
class Timer : public Control {
 public:
  static constexpr ControlKind kKind = ControlKind::kTimer;
  Timer(Form& form, std::string name, std::int16_t index, Control* container);
  std::int32_t Interval() const { return interval_; }
  void SetInterval(std::int32_t ms);
  // When the next event is due on the runtime's clock, if any.
  std::optional<std::uint64_t> Due() const { return due_; }
  // The runtime calls this when the event has been raised at `now`.
  void Rearm(std::uint64_t now);
  // Starts counting a full interval from now when enabled on a loaded form; stops otherwise.
  void Restart();
  // Whether the runtime is raising this timer's event now.
  bool Ticking() const { return ticking_; }
  void SetTicking(bool ticking) { ticking_ = ticking; }

  PlainEvent Tick;

 private:
  void EnabledChanged() override { Restart(); }
  std::int32_t interval_ = 0;
  std::optional<std::uint64_t> due_;
  bool ticking_ = false;
};

enum class ScrollAction { kLineLeft, kLineRight, kPageLeft, kPageRight, kFirst, kLast };

class HScrollBar : public Control {
 public:
  static constexpr ControlKind kKind = ControlKind::kHScrollBar;
  HScrollBar(Form& form, std::string name, std::int16_t index, Control* container)
      : Control(kKind, form, std::move(name), index, container) {}
  std::int16_t Min() const { return min_; }
  std::int16_t Max() const { return max_; }
  std::int16_t SmallChange() const { return small_; }
  std::int16_t LargeChange() const { return large_; }
  std::int16_t Value() const { return value_; }
  void SetMin(std::int16_t v);
  void SetMax(std::int16_t v);
  void SetSmallChange(std::int16_t v);
  void SetLargeChange(std::int16_t v);
  // A value outside Min..Max is an invalid property value. A change raises Change.
  void SetValue(std::int16_t v);

  // What a user does to it: arrows and track clicks and keyboard steps, or dragging the thumb.
  // Dragging raises nothing until the thumb is released at its final position.
  void Scroll(ScrollAction action);
  void DragThumb(std::int16_t position);
  void ReleaseThumb();
  std::optional<std::int16_t> ThumbDragPosition() const { return drag_; }

 private:
  std::int16_t Clamp(std::int32_t v) const;
  std::int16_t min_ = 0, max_ = 32767, small_ = 1, large_ = 1, value_ = 0;
  std::optional<std::int16_t> drag_;
};

class TextBox : public Control {
 public:
  static constexpr ControlKind kKind = ControlKind::kTextBox;
  TextBox(Form& form, std::string name, std::int16_t index, Control* container)
      : Control(kKind, form, std::move(name), index, container) {}
  const std::string& Text() const { return text_; }
  void SetText(std::string t);

 private:
  std::string text_;
};

// Captioned controls: check box, command button, frame and label.
class CaptionedControl : public Control {
 public:
  using Control::Control;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c);

 private:
  std::string caption_;
};

class CheckBox : public CaptionedControl {
 public:
  static constexpr ControlKind kKind = ControlKind::kCheckBox;
  CheckBox(Form& form, std::string name, std::int16_t index, Control* container)
      : CaptionedControl(kKind, form, std::move(name), index, container) {}
  std::int16_t Value() const { return value_; }
  // 0 unchecked, 1 checked, 2 greyed; anything else is an invalid property value.
  void SetValue(std::int16_t v);

 private:
  std::int16_t value_ = 0;
};

class CommandButton : public CaptionedControl {
 public:
  static constexpr ControlKind kKind = ControlKind::kCommandButton;
  CommandButton(Form& form, std::string name, std::int16_t index, Control* container)
      : CaptionedControl(kKind, form, std::move(name), index, container) {}
  bool Default() const { return default_; }
  void SetDefault(bool v) { default_ = v; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v) { cancel_ = v; }

 private:
  bool default_ = false;
  bool cancel_ = false;
};

class Frame : public CaptionedControl {
 public:
  static constexpr ControlKind kKind = ControlKind::kFrame;
  Frame(Form& form, std::string name, std::int16_t index, Control* container)
      : CaptionedControl(kKind, form, std::move(name), index, container) {}
};

class Label : public CaptionedControl {
 public:
  static constexpr ControlKind kKind = ControlKind::kLabel;
  Label(Form& form, std::string name, std::int16_t index, Control* container)
      : CaptionedControl(kKind, form, std::move(name), index, container) {}
};

// The control as the class of its kind, or null when it is of another kind. Each kind is one
// class, so its kind says what it is; a dynamic_cast would compare type names instead, control by
// control, in scans that run at every tick (the timers due, the compositor's layout).
template <typename T>
T* As(Control* c) {
  return c && c->Kind() == T::kKind ? static_cast<T*>(c) : nullptr;
}
template <typename T>
const T* As(const Control* c) {
  return c && c->Kind() == T::kKind ? static_cast<const T*>(c) : nullptr;
}

}  // namespace rivo::rt
