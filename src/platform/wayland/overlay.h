#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/images/rgba_image.h"
#include "platform/wayland/shm_buffer.h"

struct zwlr_layer_shell_v1;
struct wp_viewporter;
struct zxdg_output_manager_v1;

namespace rivo::wayland {

// Where the overlay's input goes; each call comes while events are dispatched.
class InputSink {
 public:
  virtual void KeyPressed(std::uint32_t key) = 0;  // a Linux input key code
  // At a point of the slideshow in its pixels, or (over_slideshow false) over a black output.
  virtual void PointerMoved(bool over_slideshow, float x, float y) = 0;
  virtual void ButtonPressed(bool over_slideshow, std::uint32_t button, float x, float y) = 0;
  // The keyboard left the saver's surfaces for good: a locker or another program has it now.
  virtual void KeyboardTaken() = 0;

 protected:
  ~InputSink() = default;
};

// The saver's surfaces on a Wayland compositor with the layer shell: one on the overlay layer of
// every output, over every window and panel. One output shows the slideshow in its real pixels,
// mapped onto the output's logical size by the viewporter; the others show one black pixel
// stretched over them. Outputs that come later are covered too.
class Overlay {
 public:
  struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
  };

  // Connects to the compositor named by WAYLAND_DISPLAY. Throws std::runtime_error saying what is
  // missing (the display, the layer shell).
  explicit Overlay(InputSink& input);
  ~Overlay();
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

  // Covers every output; the slideshow goes on the one called `output_name`, or on the first
  // one when that is empty. Throws std::runtime_error when there is no output of that name.
  void Cover(const std::string& output_name);

  // Waits until the slideshow's surface has its size and returns it in pixels; nothing when
  // `other_fd` became readable first.
  std::optional<Size> WaitForSlideshow(int other_fd);
  // Whether the slideshow went to another output, or its output changed its size, since
  // WaitForSlideshow.
  bool SlideshowMoved() const;
  // Puts a frame of the slideshow's size on its output, damaging only the rows that changed.
  // False while the compositor holds every buffer: call again once events came.
  bool Show(const rt::RgbaImage& frame);
  // Sleeps until the compositor sends something, `other_fd` is readable or `timeout_ms` passed
  // (-1: no limit), and dispatches what came. Returns whether `other_fd` is readable. Throws
  // std::runtime_error when the compositor is gone.
  bool Wait(int timeout_ms, int other_fd);
  // The pointer shows no cursor over the saver's surfaces from its next entry on.
  void HideCursor(bool hidden);

 private:
  struct Output;

  void AddOutput(std::uint32_t global);
  void CoverOutput(Output& output);
  void Configured(Output& output, std::uint32_t serial, std::uint32_t width, std::uint32_t height);
  void Forget(Output& output);
  // Binds the compositor's globals; throws when one the overlay needs is missing.
  void Bind();
  // Lets go of everything of the compositor's, the connection last; the destructor's work, and
  // the constructor's when it refuses a compositor.
  void Disconnect();
  void Seat(std::uint32_t capabilities);
  void PointerAt(wl_surface* surface, double x, double y);
  Output* Slideshow();
  void Dispatched(int result);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  zwlr_layer_shell_v1* layer_shell_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  zxdg_output_manager_v1* xdg_outputs_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  InputSink& input_;
  bool covering_ = false;  // outputs get their surface as they come

  std::vector<std::unique_ptr<Output>> outputs_;  // in the order the compositor announced them
  std::string wanted_;                            // the output named for the slideshow
  Output* slideshow_ = nullptr;
  Output* shown_on_ = nullptr;  // where WaitForSlideshow found it, and at what size
  Size shown_size_;

  std::vector<std::unique_ptr<ShmBuffer>> buffers_;  // the slideshow's; a second one when needed
  ShmBuffer* displayed_ = nullptr;                   // the one last committed
  std::unique_ptr<ShmBuffer> black_;                 // one pixel, every black output's

  Output* pointer_over_ = nullptr;
  std::uint32_t pointer_serial_ = 0;
  float pointer_x_ = 0, pointer_y_ = 0;
  bool cursor_hidden_ = false;
  // The keyboard left one of the saver's surfaces and has not come to another yet. A compositor
  // moves it between them with a leave and an enter that come together.
  bool keyboard_left_ = false;
};

}  // namespace rivo::wayland
