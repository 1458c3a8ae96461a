#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/hwnd.h"
#include "platform/runtime/forms/control.h"
#include "platform/runtime/forms/form_host.h"
#include "platform/runtime/forms/picture.h"

namespace rivo::rt {

class Runtime;

enum class BorderStyle { kNone, kFixedDialog };

// A form: a top-level window with its controls. Geometry is the outer rectangle in twips; the
// controls are laid out in its client area. Constructing a form creates its controls from the
// layout; Runtime::Load creates its window and raises Load.
class Form : public std::enable_shared_from_this<Form> {
 public:
  Form(Runtime& runtime, std::string name);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  Runtime& Rt() const { return runtime_; }
  FormHost& Host() const { return host_; }
  const std::string& Name() const { return name_; }

  // Design settings.
  BorderStyle GetBorderStyle() const { return border_style_; }
  void SetBorderStyle(BorderStyle b) { border_style_ = b; }
  // Whether a bordered form's title bar carries minimise and maximise boxes; the close box is
  // always there.
  bool MinButton() const { return min_button_; }
  void SetMinButton(bool v) { min_button_ = v; }
  bool MaxButton() const { return max_button_; }
  void SetMaxButton(bool v) { max_button_ = v; }
  void SetKeyPreview(bool v) { key_preview_ = v; }
  const PictureRef& Icon() const { return icon_; }
  void SetIcon(PictureRef icon) { icon_ = std::move(icon); }
  const Font& GetFont() const { return font_; }
  void SetFont(const Font& f) { font_ = f; }
  // Sizes the form so that its client area has this size; the frame comes on top.
  void SetClientSize(double width, double height);

  // Properties.
  float Left() const { return left_; }
  float Top() const { return top_; }
  float Width() const { return width_; }
  float Height() const { return height_; }
  void SetLeft(double v);
  void SetTop(double v);
  void SetWidth(double v);
  void SetHeight(double v);
  float ClientWidth() const;
  float ClientHeight() const;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c);
  std::int32_t BackColor() const { return back_color_; }
  void SetBackColor(std::int32_t c);
  std::int16_t WindowState() const { return window_state_; }
  void SetWindowState(std::int16_t s);
  Hwnd hWnd() const { return hwnd_; }

  bool Loaded() const { return loaded_; }
  bool Shown() const { return shown_; }
  bool Modal() const { return modal_; }

  // Controls, in creation order, and the form's own children in stacking order.
  template <typename T>
  T& Add(std::string name, std::int16_t index = -1, Control* container = nullptr) {
    auto owned = std::make_unique<T>(*this, std::move(name), index, container);
    T& ref = *owned;
    Adopt(std::move(owned));
    return ref;
  }
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
  ControlStack& Children() { return children_; }
  const ControlStack& Children() const { return children_; }

  Control* ActiveControl() const { return active_; }
  void SetFocus(Control* c);

  // Events.
  PlainEvent Load;
  std::function<void(std::int16_t& cancel)> Unload;
  KeyEvent KeyDown;
  MouseEvent MouseDown;
  MouseEvent MouseMove;

  // Composition bookkeeping: set by any visible change, cleared when the adapter presented it.
  bool NeedsPaint() const { return needs_paint_; }
  void Painted() { needs_paint_ = false; }
  void ControlChanged(Control& c);

 private:
  friend class Runtime;
  void Adopt(std::unique_ptr<Control> c);
  void WindowChanged();

  Runtime& runtime_;
  FormHost& host_;
  std::string name_;
  BorderStyle border_style_ = BorderStyle::kNone;
  bool min_button_ = false;
  bool max_button_ = false;
  bool key_preview_ = false;
  PictureRef icon_;
  Font font_;
  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::string caption_;
  std::int32_t back_color_ = 0x8000000F;
  std::int16_t window_state_ = 0;
  Hwnd hwnd_ = 0;
  bool loaded_ = false;
  bool shown_ = false;
  bool modal_ = false;
  bool needs_paint_ = true;
  Control* active_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;
  ControlStack children_;
};

}  // namespace rivo::rt
