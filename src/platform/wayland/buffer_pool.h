#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/images/rgba_image.h"

struct wl_buffer;
struct wl_shm;

namespace rivo::wayland {

// 32-bit pixels (XRGB8888: B, G, R, X in memory) in a file of their own, mapped; black when made.
// Busy from the moment it is attached until the compositor releases it.
class ShmBuffer {
 public:
  // The memory alone; with `shm`, also a wl_buffer on it. Throws std::runtime_error when the memory
  // cannot be had.
  ShmBuffer(int width, int height, wl_shm* shm = nullptr);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* Buffer() const { return buffer_; }
  std::uint8_t* Pixels() const { return pixels_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Busy() const { return busy_; }
  void Attached() { busy_ = true; }
  void Released() { busy_ = false; }

 private:
  wl_buffer* buffer_ = nullptr;
  std::uint8_t* pixels_ = nullptr;
  std::size_t bytes_ = 0;
  int width_, height_;
  bool busy_ = false;
};

// The buffers of one surface's frames: the one on screen, and a second one made when the
// compositor still holds it. Each buffer is brought up to the frame by copying only the rows that
// changed since it was last shown.
class BufferPool {
 public:
  explicit BufferPool(wl_shm* shm) : shm_(shm) {}

  // What to attach: the buffer now holding the frame (none when the frame is the one shown), and
  // the rows [first, last) that differ from the frame shown before.
  struct Fill {
    ShmBuffer* buffer;
    int first, last;
  };
  // Copies `frame` into a buffer the compositor does not hold, marked busy; nothing while it
  // holds every one (try again once events came).
  std::optional<Fill> Take(const rt::RgbaImage& frame);
  bool Showing() const { return shown_ != nullptr; }
  void Clear();

 private:
  struct Slot {
    std::unique_ptr<ShmBuffer> buffer;
    int first, last;  // rows that may differ from the frame on the screen
  };
  wl_shm* shm_;
  std::vector<Slot> slots_;
  Slot* shown_ = nullptr;  // the one last taken
};

}  // namespace rivo::wayland
