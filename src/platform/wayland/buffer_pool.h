#pragma once

#include <cstdint>
#include <memory>
#include <optional>

struct wl_buffer;
struct wl_shm;
struct wl_shm_pool;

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
  // Takes another size within the memory it has, when free; false when it has too little.
  bool Reshape(int width, int height);

 private:
  wl_shm_pool* pool_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  std::uint8_t* pixels_ = nullptr;
  std::size_t bytes_ = 0;
  int width_, height_;
  bool busy_ = false;
};

// The buffers one surface's frames are composed into: at most two, the one on the screen and one
// for while the compositor still holds it, made again only for a larger size.
class BufferPool {
 public:
  explicit BufferPool(wl_shm* shm) : shm_(shm) {}

  // A buffer of that size the compositor does not hold, marked busy, and whether it still holds
  // what was composed into the buffer taken before (it is that buffer); nothing while the
  // compositor holds both (take again once events came).
  struct Lent {
    ShmBuffer* buffer;
    bool holds_last;
  };
  std::optional<Lent> Take(int width, int height);

 private:
  wl_shm* shm_;
  std::unique_ptr<ShmBuffer> buffers_[2];
  ShmBuffer* last_ = nullptr;  // the one taken last
};

}  // namespace rivo::wayland
