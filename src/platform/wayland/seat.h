#pragma once

#include <wayland-client.h>

#include <cstdint>

#include "platform/wayland/outputs.h"

namespace rivo::wayland {

// Where the seat's input goes; each call comes while events are dispatched.
class InputSink {
 public:
  // A Linux input key code; KEY_RESERVED when the keyboard left the saver's surfaces for good.
  virtual void KeyPressed(std::uint32_t key) = 0;
  // At a point of the slideshow in its pixels, or (over_slideshow false) over a black output.
  virtual void PointerMoved(bool over_slideshow, float x, float y) = 0;
  virtual void ButtonPressed(bool over_slideshow, std::uint32_t button, float x, float y) = 0;

 protected:
  ~InputSink() = default;
};

// The keyboard and the pointer over the saver's surfaces, and the pointer's cursor there. Devices
// come and go with the seat's capabilities: a keyboard plugged in later ends the saver too.
class Seat {
 public:
  Seat(wl_seat* seat, SurfaceLookup surfaces, InputSink& input);
  ~Seat();
  Seat(const Seat&) = delete;
  Seat& operator=(const Seat&) = delete;

  // The pointer shows no cursor over the saver's surfaces from its next entry on.
  void HideCursor(bool hidden);
  // Everything that came is dispatched: a keyboard that left with no enter after it is gone.
  void Dispatched();

 private:
  struct Handlers;

  wl_seat* seat_;
  SurfaceLookup surfaces_;
  InputSink& input_;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  wl_surface* pointer_over_ = nullptr;
  std::uint32_t pointer_serial_ = 0;
  float pointer_x_ = 0, pointer_y_ = 0;
  bool cursor_hidden_ = false;
  // The keyboard left one of the saver's surfaces and has not come to another yet. A compositor
  // moves it between them with a leave and an enter that come together.
  bool keyboard_left_ = false;
};

}  // namespace rivo::wayland
