/*
 * Prepares decoded pictures for drawing and keeps them between compositions. Sprite turns an image
 * into each row's opaque runs, snapping alpha to 0 or 255. PictureCache finds entries by the
 * encoded bytes' address and pixel size, decodes natural copies and scales stretched ones from
 * them, and drops what a composition leaves unused.
 */
#include "platform/runtime/images/picture_cache.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/images/resample.h"

namespace rivo::rt {

// --- Sprite ---

Sprite::Sprite(RgbaImage image, bool opaque) : image_(std::move(image)), opaque_(opaque) {
  // No runs and no row starts are built, so RunsBegin and RunsEnd must not be called on an opaque
  // sprite.
  if (opaque_) return;
  row_start_.reserve(static_cast<std::size_t>(image_.height) + 1);
  for (int y = 0; y < image_.height; ++y) {
    row_start_.push_back(static_cast<std::uint32_t>(runs_.size()));
    std::uint8_t* p = image_.Row(y);
    int x = 0;
    while (x < image_.width) {
      // Half-covered pixels of a scaled picture count as opaque from half their cover on.
      while (x < image_.width && p[x * 4 + 3] < 128) ++x;
      int begin = x;
      // What is drawn is drawn fully opaque; transparent pixels keep their alpha of 0.
      for (; x < image_.width && p[x * 4 + 3] >= 128; ++x) p[x * 4 + 3] = 255;
      if (x > begin) runs_.push_back({begin, x});
    }
  }
  // A closing start, so that RunsEnd of the last row has a bound.
  row_start_.push_back(static_cast<std::uint32_t>(runs_.size()));
}

// --- PictureCache ---

PictureCache::Entry* PictureCache::Find(const Picture& picture, int width, int height) {
  for (Entry& e : entries_) {
    // Identity is the address of the bytes, not their contents, so two pictures over the same
    // buffer share one entry.
    if (e.data == picture.Bytes().data() && e.width == width && e.height == height) return &e;
  }
  return nullptr;
}

const Sprite& PictureCache::Natural(const Picture& picture) {
  Entry* e = Find(picture, 0, 0);
  if (!e) {
    auto sprite = std::make_unique<Sprite>(
        decoder_.DecodeReusing(picture, std::exchange(spare_, {})), picture.Opaque());
    ++decodes_;
    entries_.push_back({picture.Bytes().data(), 0, 0, std::move(sprite), false});
    e = &entries_.back();
  }
  e->used = true;
  // The sprite lives on the heap, so this reference survives later push_backs that move entries_.
  return *e->sprite;
}

const Sprite& PictureCache::Stretched(const Picture& picture, int width, int height) {
  Entry* e = Find(picture, width, height);
  if (!e) {
    // Natural also marks the natural copy used, so it stays held alongside the stretched one.
    auto sprite = std::make_unique<Sprite>(Resample(Natural(picture).Image(), width, height),
                                           picture.Opaque());
    entries_.push_back({picture.Bytes().data(), width, height, std::move(sprite), false});
    e = &entries_.back();
  }
  e->used = true;
  return *e->sprite;
}

bool PictureCache::Keep(const Picture& picture, int width, int height) {
  Entry* e = Find(picture, width, height);
  if (e) e->used = true;
  return e != nullptr;
}

void PictureCache::BeginComposition() {
  for (Entry& e : entries_) e.used = false;
}

void PictureCache::MakeRoom() {
  for (Entry& e : entries_) {
    if (e.used) continue;
    RgbaImage image = e.sprite->TakeImage();
    // Only the largest capacity is held back; smaller buffers are freed with their entries.
    if (image.pixels.capacity() > spare_.pixels.capacity()) std::swap(image, spare_);
  }
  std::erase_if(entries_, [](const Entry& e) { return !e.used; });
}

void PictureCache::EndComposition() {
  std::erase_if(entries_, [](const Entry& e) { return !e.used; });
  spare_ = {};
}

}  // namespace rivo::rt
