/*
 * Keeps each container's children in a front-to-back list split into two layers, windowed controls
 * first and windowless ones after, and implements the common control properties on top of it. A
 * control's constructor inserts it into its container's stack, or the form's when it has no
 * container, and ZOrder moves it only within its layer. Each visible setter stores the value and
 * then reports to the owning form through Changed, so composing and adapter mirroring follow every
 * edit. Focusability and absolute position walk the chain of containers up to the form.
 */
#include "platform/runtime/forms/control.h"

#include <algorithm>

#include "platform/runtime/forms/form.h"
#include "platform/runtime/values/runtime_error.h"
#include "platform/runtime/values/values.h"

namespace rivo::rt {

// --- ControlStack ---

std::size_t ControlStack::LayerEnd(bool windowed) const {
  // For windowless controls the layer runs to the end of the list; for windowed ones it ends at
  // the first windowless control, e.g. [W1, W2, L1] gives 2.
  if (!windowed) return items_.size();
  auto first_windowless =
      std::find_if(items_.begin(), items_.end(), [](const Control* c) { return !c->IsWindowed(); });
  return static_cast<std::size_t>(first_windowless - items_.begin());
}

void ControlStack::Remove(Control* c) {
  std::erase(items_, c);
}

void ControlStack::AddAtDesignPosition(Control* c) {
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(LayerEnd(c->IsWindowed())), c);
}

void ControlStack::BringToFront(Control* c) {
  Remove(c);
  // The front of the windowed layer is index 0; the front of the windowless layer is just after
  // the last windowed control.
  std::size_t layer_start = c->IsWindowed() ? 0 : LayerEnd(true);
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(layer_start), c);
}

void ControlStack::SendToBack(Control* c) {
  Remove(c);
  AddAtDesignPosition(c);
}

// --- Control ---

Control::Control(ControlKind kind, Form& form, std::string name, std::int16_t index,
                 Control* container)
    : kind_(kind), form_(form), name_(std::move(name)), index_(index), container_(container) {
  font_ = form.GetFont();
  (container ? container->Children() : form.Children()).AddAtDesignPosition(this);
}

void Control::SetLeft(double v) {
  left_ = ToSingle(v);
  Changed();
}

void Control::SetTop(double v) {
  top_ = ToSingle(v);
  Changed();
}

void Control::SetWidth(double v) {
  float w = ToSingle(v);
  if (w < 0) throw RuntimeError::InvalidPropertyValue();
  width_ = w;
  Changed();
}

void Control::SetHeight(double v) {
  float h = ToSingle(v);
  if (h < 0) throw RuntimeError::InvalidPropertyValue();
  height_ = h;
  Changed();
}

void Control::SetVisible(bool v) {
  visible_ = v;
  Changed();
}

void Control::SetEnabled(bool v) {
  enabled_ = v;
  EnabledChanged();
  Changed();
}

void Control::SetFont(const Font& f) {
  font_ = f;
  Changed();
}

void Control::ZOrder(std::int16_t position) {
  if (position != 0 && position != 1) throw RuntimeError::InvalidProcedureCall();
  ControlStack& siblings = container_ ? container_->Children() : form_.Children();
  if (position == 0) {
    siblings.BringToFront(this);
  } else {
    siblings.SendToBack(this);
  }
  Changed();
}

bool Control::IsWindowed() const {
  switch (kind_) {
    case ControlKind::kImage:
    case ControlKind::kLabel:
    case ControlKind::kTimer:
      return false;
    default:
      return true;
  }
}

bool Control::IsContainer() const {
  return kind_ == ControlKind::kPictureBox || kind_ == ControlKind::kFrame;
}

bool Control::CanTakeFocus() const {
  switch (kind_) {
    case ControlKind::kPictureBox:
    case ControlKind::kHScrollBar:
    case ControlKind::kTextBox:
    case ControlKind::kCheckBox:
    case ControlKind::kCommandButton:
      break;
    default:
      return false;
  }
  // A control that is hidden or disabled, or that sits inside any hidden or disabled container,
  // cannot take the focus.
  for (const Control* c = this; c != nullptr; c = c->container_) {
    if (!c->visible_ || !c->enabled_) return false;
  }
  return tab_stop_;
}

void Control::Changed() {
  form_.ControlChanged(*this);
}

void AbsolutePosition(const Control& c, float& x, float& y) {
  x = 0;
  y = 0;
  for (const Control* p = &c; p != nullptr; p = p->Container()) {
    x += p->Left();
    y += p->Top();
  }
}

}  // namespace rivo::rt
