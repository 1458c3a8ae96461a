#include "platform/wayland/buffer_pool.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace rivo::wayland {

namespace {

void OnRelease(void* data, wl_buffer*) {
  static_cast<ShmBuffer*>(data)->Released();
}
const wl_buffer_listener kBufferListener = {.release = OnRelease};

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
  if (shm) {  // the pool only carries the file to the compositor
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes_));
    buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    wl_buffer_add_listener(buffer_, &kBufferListener, this);
  }
  close(fd);
}

ShmBuffer::~ShmBuffer() {
  if (buffer_) wl_buffer_destroy(buffer_);
  munmap(pixels_, bytes_);
}

std::optional<BufferPool::Fill> BufferPool::Take(const rt::RgbaImage& frame) {
  if (!slots_.empty() &&
      (slots_[0].buffer->Width() != frame.width || slots_[0].buffer->Height() != frame.height)) {
    Clear();  // made for the size before
  }
  // The rows that differ from the frame on the screen.
  const std::size_t stride = frame.Stride();
  int first = 0, last = frame.height;
  if (shown_) {
    auto same = [&](int y) {
      return !std::memcmp(frame.Row(y), shown_->buffer->Pixels() + y * stride, stride);
    };
    while (first < last && same(first)) ++first;
    while (last > first && same(last - 1)) --last;
    if (first == last) return Fill{nullptr, 0, 0};
  }
  // The buffer on screen once the compositor let it go, else the other one.
  Slot* target = shown_ && !shown_->buffer->Busy() ? shown_ : nullptr;
  for (Slot& s : slots_) {
    if (!target && !s.buffer->Busy()) target = &s;
  }
  if (!target && slots_.size() >= 2) return std::nullopt;
  if (!target) {
    slots_.reserve(2);  // a slot stays where it is
    auto buffer = std::make_unique<ShmBuffer>(frame.width, frame.height, shm_);
    target = &slots_.emplace_back(Slot{std::move(buffer), 0, frame.height});
  }
  // Every buffer misses the changed rows from now on; the target takes all it missed.
  for (Slot& s : slots_) {
    s.first = s.first < s.last ? std::min(s.first, first) : first;
    s.last = std::max(s.last, last);
  }
  std::memcpy(target->buffer->Pixels() + target->first * stride, frame.Row(target->first),
              (target->last - target->first) * stride);
  target->first = target->last = 0;
  target->buffer->Attached();
  shown_ = target;
  return Fill{target->buffer.get(), first, last};
}

void BufferPool::Clear() {
  slots_.clear();
  shown_ = nullptr;
}

}  // namespace rivo::wayland
