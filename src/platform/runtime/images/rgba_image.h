#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace rivo::rt {

// Frames and decoded pictures are megabytes that are written once, straight after they are
// allocated. Where the system offers huge pages on request, such a buffer asks for them: a fault
// for each small page of it can cost more than the decode or the composition that fills it.
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

inline void* AllocatePixels(std::size_t bytes) {
  if (bytes < 2 * kHugePage) return ::operator new(bytes);
  void* p = ::operator new (bytes, std::align_val_t{kHugePage});
#if defined(MADV_HUGEPAGE)
  // Only whole huge pages, so that the buffer's tail costs no more memory than it holds.
  madvise(p, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
#if defined(MADV_POPULATE_WRITE)
  // Every page made in one call, the small pages of the tail too: a fault for each costs several
  // times more, and every byte is written straight away anyway, so this holds no memory that
  // would not be held. A kernel without the call refuses it, and the pages come by faults.
  madvise(p, bytes, MADV_POPULATE_WRITE);
#endif
  return p;
}

inline void FreePixels(void* p, std::size_t bytes) {
  if (bytes < 2 * kHugePage) {
    ::operator delete(p);
  } else {
    ::operator delete (p, std::align_val_t{kHugePage});
  }
}

// An allocator that leaves new elements uninitialised: a decoder or a composition writes every
// pixel anyway, and clearing megabytes first would cost a good part of the work itself.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocatePixels(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreePixels(p, n * sizeof(T)); }
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// Pixels as rows of R, G, B, A bytes, the top row first, with no padding between rows.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> pixels;

  // Changes the size; the buffer keeps its capacity, so a frame of the same size or smaller
  // costs no allocation. The contents are left undefined: a larger size lets the old buffer go
  // before it takes the new one, so that the two are never held together, nor the old copied.
  void Resize(int w, int h) {
    std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (bytes > pixels.capacity()) decltype(pixels)().swap(pixels);
    width = w;
    height = h;
    pixels.resize(bytes);
  }
  std::size_t Stride() const { return static_cast<std::size_t>(width) * 4; }
  std::uint8_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * Stride(); }
  const std::uint8_t* Row(int y) const {
    return pixels.data() + static_cast<std::size_t>(y) * Stride();
  }
  const std::uint8_t* At(int x, int y) const { return Row(y) + static_cast<std::size_t>(x) * 4; }
};

}  // namespace rivo::rt
