#include "platform/wayland/buffer_pool.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <stdexcept>

namespace rivo::wayland {

namespace {

void OnRelease(void* data, wl_buffer*) {
  static_cast<ShmBuffer*>(data)->Released();
}
const wl_buffer_listener kBufferListener = {.release = OnRelease};

wl_buffer* MakeBuffer(wl_shm_pool* pool, int width, int height, ShmBuffer* owner) {
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
  wl_buffer_add_listener(buffer, &kBufferListener, owner);
  return buffer;
}

}  // namespace

ShmBuffer::ShmBuffer(int width, int height, wl_shm* shm) : width_(width), height_(height) {
  bytes_ = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  int fd = memfd_create("rivo-frame", MFD_CLOEXEC);
  void* map = MAP_FAILED;
  if (fd >= 0 && ftruncate(fd, static_cast<off_t>(bytes_)) == 0) {
    map = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (map == MAP_FAILED) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("cannot make a shared-memory buffer");
  }
  pixels_ = static_cast<std::uint8_t*>(map);
#if defined(MADV_POPULATE_WRITE)
  // Every page made in one call: a fault for each, at the first frame drawn here, costs more
  // than that frame's composition. The frame fills the buffer at once, so this holds nothing that
  // would not be held; a kernel without the call refuses it and the pages come by faults.
  madvise(map, bytes_, MADV_POPULATE_WRITE);
#endif
  if (shm) {  // the pool only carries the file to the compositor
    pool_ = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes_));
    buffer_ = MakeBuffer(pool_, width_, height_, this);
  }
  close(fd);
}

ShmBuffer::~ShmBuffer() {
  if (buffer_) wl_buffer_destroy(buffer_);
  if (pool_) wl_shm_pool_destroy(pool_);
  munmap(pixels_, bytes_);
}

bool ShmBuffer::Reshape(int width, int height) {
  if (busy_ || static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 > bytes_) {
    return false;
  }
  width_ = width;
  height_ = height;
  if (pool_) {
    wl_buffer_destroy(buffer_);
    buffer_ = MakeBuffer(pool_, width_, height_, this);
  }
  return true;
}

std::optional<BufferPool::Lent> BufferPool::Take(int width, int height) {
  auto fits = [&](const std::unique_ptr<ShmBuffer>& b) {
    return b && b->Width() == width && b->Height() == height;
  };
  // The one taken last, once the compositor let it go: it holds the frame before.
  std::unique_ptr<ShmBuffer>* target = nullptr;
  for (auto& b : buffers_) {
    if (b.get() == last_ && fits(b) && !b->Busy()) target = &b;
  }
  // Else a free one of the size, else a free slot or one of another size, made again.
  for (auto& b : buffers_) {
    if (!target && fits(b) && !b->Busy()) target = &b;
  }
  for (auto& b : buffers_) {
    if (!target && (!b || (!fits(b) && !b->Busy()))) target = &b;
  }
  if (!target) return std::nullopt;
  bool holds_last = target->get() == last_;
  if (!fits(*target)) {
    holds_last = false;
    // The memory is kept for a picture no larger: its pages are made once, not at every slide.
    if (!*target || !(*target)->Reshape(width, height)) {
      target->reset();  // the memory goes before more is taken
      *target = std::make_unique<ShmBuffer>(width, height, shm_);
    }
  }
  last_ = target->get();
  last_->Attached();
  return Lent{last_, holds_last};
}

}  // namespace rivo::wayland
