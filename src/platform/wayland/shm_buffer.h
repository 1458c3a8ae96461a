#pragma once

#include <cstdint>
#include <memory>
#include <utility>

struct wl_buffer;
struct wl_shm;

namespace rivo::wayland {

// A wl_shm buffer of 32-bit pixels (XRGB8888: B, G, R, X in memory) in a file of its own, mapped
// for writing; black when made. Busy from the moment it is attached until the compositor releases
// it.
class ShmBuffer {
 public:
  // Throws std::runtime_error when the memory cannot be had.
  static std::unique_ptr<ShmBuffer> Make(wl_shm* shm, int width, int height);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* Buffer() const { return buffer_; }
  std::uint8_t* Pixels() const { return pixels_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Busy() const { return busy_; }
  void Attached() { busy_ = true; }

  // Rows [first, last) that may differ from the frame on the screen: all of a new buffer's.
  std::pair<int, int> stale;

 private:
  ShmBuffer() = default;
  wl_buffer* buffer_ = nullptr;
  std::uint8_t* pixels_ = nullptr;
  std::size_t bytes_ = 0;
  int width_ = 0, height_ = 0;
  bool busy_ = false;
};

}  // namespace rivo::wayland
