/*
 * Turns the seat's keyboard and pointer events into InputSink calls. Handlers holds static
 * callbacks that recover the Seat from the listener data. Capabilities events create or destroy
 * the keyboard and pointer proxies, which then report to the same Seat. Pointer positions are
 * scaled into slideshow pixels through the surface lookup, and the last position is reused for
 * button presses. A keyboard leave is acted on only in Dispatched, after a batch of events, so a
 * leave followed by an enter in the same batch goes unreported.
 */
#include "platform/wayland/seat.h"

#include <linux/input-event-codes.h>
#include <unistd.h>

#include <utility>

#include "platform/wayland/protocols.h"

namespace rivo::wayland {

struct Seat::Handlers {
  // Every listener below is registered with the Seat itself as its data.
  static Seat& Of(void* data) { return *static_cast<Seat*>(data); }

  static void Capabilities(void* data, wl_seat*, std::uint32_t caps) {
    Seat& seat = Of(data);
    // A repeated capabilities event with the bit still set keeps the existing proxy rather than
    // making a second one.
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !seat.keyboard_) {
      seat.keyboard_ = wl_seat_get_keyboard(seat.seat_);
      wl_keyboard_add_listener(seat.keyboard_, &kKeyboard, &seat);
    } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && seat.keyboard_) {
      wl_keyboard_destroy(seat.keyboard_);
      seat.keyboard_ = nullptr;
      seat.keyboard_left_ = false;  // the last keyboard went, with a leave: nothing took it
    }
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !seat.pointer_) {
      seat.pointer_ = wl_seat_get_pointer(seat.seat_);
      wl_pointer_add_listener(seat.pointer_, &kPointer, &seat);
    } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && seat.pointer_) {
      wl_pointer_destroy(seat.pointer_);
      seat.pointer_ = nullptr;
      seat.pointer_over_ = nullptr;
    }
  }
  // The keymap is never read: its file is closed at once, and key codes go to the sink raw.
  static void Keymap(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) {
    close(fd);
  }
  // The keys held down as the saver takes the focus are not pressed at it.
  static void KeyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {
    Of(data).keyboard_left_ = false;
  }
  static void KeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
    Of(data).keyboard_left_ = true;
  }
  static void Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                  std::uint32_t state) {
    // Only presses reach the sink; releases are dropped.
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) Of(data).input_.KeyPressed(key);
  }
  static void PointerAt(Seat& seat, wl_fixed_t x, wl_fixed_t y) {
    // When the lookup finds nothing for the surface under the pointer, the motion is dropped.
    auto shows = seat.surfaces_(seat.pointer_over_);
    if (!shows) return;
    // Surface coordinates are scaled into slideshow pixels: 100 logical at a scale of 2 gives 200.
    // Over a black output the stored position stays as it was and is passed again.
    if (shows->slideshow) {
      seat.pointer_x_ = static_cast<float>(wl_fixed_to_double(x) * shows->scale_x);
      seat.pointer_y_ = static_cast<float>(wl_fixed_to_double(y) * shows->scale_y);
    }
    seat.input_.PointerMoved(shows->slideshow, seat.pointer_x_, seat.pointer_y_);
  }
  static void PointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface,
                           wl_fixed_t x, wl_fixed_t y) {
    Seat& seat = Of(data);
    seat.pointer_serial_ = serial;
    seat.pointer_over_ = surface;
    // The cursor can be set only with the serial of the current enter, so the hidden cursor is
    // applied again on each entry.
    seat.HideCursor(seat.cursor_hidden_);
    PointerAt(seat, x, y);
  }
  static void PointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    Of(data).pointer_over_ = nullptr;
  }
  static void Motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    PointerAt(Of(data), x, y);
  }
  static void Button(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
                     std::uint32_t state) {
    Seat& seat = Of(data);
    auto shows = seat.surfaces_(seat.pointer_over_);
    // Button events carry no position, so the one stored by the last enter or motion is used.
    if (shows && state == WL_POINTER_BUTTON_STATE_PRESSED) {
      seat.input_.ButtonPressed(shows->slideshow, button, seat.pointer_x_, seat.pointer_y_);
    }
  }

  static constexpr wl_seat_listener kSeat = {.capabilities = Capabilities};
  static constexpr wl_keyboard_listener kKeyboard = {.keymap = Keymap,
                                                     .enter = KeyboardEnter,
                                                     .leave = KeyboardLeave,
                                                     .key = Key,
                                                     .modifiers = kIgnore};
  static constexpr wl_pointer_listener kPointer = {.enter = PointerEnter,
                                                   .leave = PointerLeave,
                                                   .motion = Motion,
                                                   .button = Button,
                                                   .axis = kIgnore};
};

Seat::Seat(wl_seat* seat, SurfaceLookup surfaces, InputSink& input)
    : seat_(seat), surfaces_(std::move(surfaces)), input_(input) {
  // A null seat sends no capabilities, so the Seat never gets a keyboard or pointer.
  if (seat_) wl_seat_add_listener(seat_, &Handlers::kSeat, this);
}

Seat::~Seat() {
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (pointer_) wl_pointer_destroy(pointer_);
}

void Seat::HideCursor(bool hidden) {
  cursor_hidden_ = hidden;
  // Hiding takes effect at once while the pointer is over a surface. Passing false sends nothing
  // and only stores the flag.
  if (pointer_ && pointer_over_ && hidden) {
    wl_pointer_set_cursor(pointer_, pointer_serial_, nullptr, 0, 0);
  }
}

// A locker or another program that takes the keyboard ends the saver as a key does, so that the
// user sees it and types into it.
void Seat::Dispatched() {
  if (keyboard_left_) {
    // Cleared before the call, so one leave is reported once.
    keyboard_left_ = false;
    input_.KeyPressed(KEY_RESERVED);
  }
}

}  // namespace rivo::wayland
