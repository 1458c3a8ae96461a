/*
 * Makes a shared-memory buffer. An anonymous memfd of width*height*4 bytes is mapped into this
 * process and handed to the compositor through a one-off wl_shm pool. A release listener clears
 * the busy flag that Attached sets once the compositor has let go of the buffer.
 */
#include "platform/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <stdexcept>

namespace rivo::wayland {

std::unique_ptr<ShmBuffer> ShmBuffer::Make(wl_shm* shm, int width, int height) {
  std::unique_ptr<ShmBuffer> b(new ShmBuffer);
  b->width_ = width;
  b->height_ = height;
  // Every row starts stale: a 1080-row buffer begins with {0, 1080}.
  b->stale = {0, height};
  b->bytes_ = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  int fd = memfd_create("rivo-frame", MFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot make a shared-memory buffer");
  void* map = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(b->bytes_)) == 0) {
    map = mmap(nullptr, b->bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  // Also reached when ftruncate fails, since map is still MAP_FAILED then. The descriptor is
  // closed before throwing, and b frees nothing it does not hold.
  if (map == MAP_FAILED) {
    close(fd);
    throw std::runtime_error("cannot make a shared-memory buffer");
  }
  b->pixels_ = static_cast<std::uint8_t*>(map);
  // The pool only carries the file to the compositor; the buffer keeps what it needs.
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(b->bytes_));
  b->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  static const wl_buffer_listener released = {
      [](void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }};
  wl_buffer_add_listener(b->buffer_, &released, b.get());
  return b;
}

ShmBuffer::~ShmBuffer() {
  if (buffer_) wl_buffer_destroy(buffer_);
  if (pixels_) munmap(pixels_, bytes_);
}

}  // namespace rivo::wayland
