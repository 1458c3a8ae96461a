#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/forms/font.h"

namespace rivo::rt {

class Form;

enum class ControlKind {
  kPictureBox,
  kImage,
  kTimer,
  kHScrollBar,
  kTextBox,
  kCheckBox,
  kCommandButton,
  kFrame,
  kLabel,
};

// Event signatures. Arguments pass by reference, as the runtime hands them to handlers.
using KeyEvent = std::function<void(std::int16_t& key_code, std::int16_t& shift)>;
using MouseEvent =
    std::function<void(std::int16_t& button, std::int16_t& shift, float& x, float& y)>;
using PlainEvent = std::function<void()>;

// Siblings in stacking order, the front first. Windowed controls always lie above windowless ones;
// ZOrder moves a control only within its own layer.
class ControlStack {
 public:
  void AddAtDesignPosition(class Control* c);  // a later sibling goes under the earlier ones
  void BringToFront(class Control* c);
  void SendToBack(class Control* c);
  const std::vector<class Control*>& FrontToBack() const { return items_; }

 private:
  std::size_t LayerEnd(bool windowed) const;
  void Remove(class Control* c);
  std::vector<class Control*> items_;
};

// A control of a form: geometry in single-precision twips relative to its container's client area.
class Control {
 public:
  Control(ControlKind kind, Form& form, std::string name, std::int16_t index, Control* container);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  std::int16_t Index() const { return index_; }  // -1 outside a control array
  Form& ParentForm() const { return form_; }
  Control* Container() const { return container_; }  // nullptr: the form itself

  float Left() const { return left_; }
  float Top() const { return top_; }
  float Width() const { return width_; }
  float Height() const { return height_; }
  // Setters take the expression's double value and store it as single precision (Overflow when it
  // does not fit). A negative width or height is an invalid property value.
  void SetLeft(double v);
  void SetTop(double v);
  virtual void SetWidth(double v);
  virtual void SetHeight(double v);

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  std::int16_t TabIndex() const { return tab_index_; }
  void SetTabIndex(std::int16_t v) { tab_index_ = v; }
  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool v) { tab_stop_ = v; }
  const Font& GetFont() const { return font_; }
  void SetFont(const Font& f);
  const std::string& ToolTipText() const { return tool_tip_; }
  void SetToolTipText(std::string t) { tool_tip_ = std::move(t); }

  // 0: in front of its siblings; 1: behind them.
  void ZOrder(std::int16_t position = 0);

  bool IsWindowed() const;
  bool IsContainer() const;
  bool CanTakeFocus() const;  // a focusable kind, visible, enabled and a tab stop
  ControlStack& Children() { return children_; }
  const ControlStack& Children() const { return children_; }

  // Events the form's handlers attach to; an event without a handler does nothing.
  KeyEvent KeyDown;
  MouseEvent MouseDown;
  MouseEvent MouseMove;
  PlainEvent Click;
  PlainEvent Change;

 protected:
  virtual void EnabledChanged() {}
  // Something visible changed: the form needs composing again and the adapter may mirror it.
  void Changed();

 private:
  ControlKind kind_;
  Form& form_;
  std::string name_;
  std::int16_t index_;
  Control* container_;
  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  std::int16_t tab_index_ = 0;
  bool tab_stop_ = true;
  Font font_;
  std::string tool_tip_;
  ControlStack children_;
};

// A control's position in its form's client area, in twips.
void AbsolutePosition(const Control& c, float& x, float& y);

}  // namespace rivo::rt
