#include "platform/runtime/images/prefetching_decoder.h"

#include <utility>

namespace rivo::rt {

namespace {

bool SameData(const Picture& a, const Picture& b) {
  return a.Bytes().data() == b.Bytes().data() && a.Bytes().size() == b.Bytes().size();
}

}  // namespace

PrefetchingDecoder::~PrefetchingDecoder() {
  EndPrefetch();
  if (worker_.joinable()) worker_.join();
}

void PrefetchingDecoder::Warm() {
  if (worker_.joinable() || over_) return;
  worker_ = std::thread([this] { Worker(); });
}

void PrefetchingDecoder::Prefetch(std::vector<PictureRef> pictures) {
  if (over_) return;
  Warm();
  std::lock_guard lock(mutex_);
  if (started_) return;  // too late to change its mind
  request_ = std::move(pictures);
  wake_.notify_all();
}

void PrefetchingDecoder::EndPrefetch() {
  if (!worker_.joinable()) {
    over_ = true;
    return;
  }
  bool busy = false;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    busy = started_ && decoded_ < request_.size();
    prefetched_.clear();
    wake_.notify_all();
  }
  over_ = true;
  // A decode nobody wants any more is not waited for: the worker drops its pixels and ends by
  // itself, and a later call (or the destructor) collects the thread.
  if (!busy) worker_.join();
}

// The worker readies the decoder while the user-interface thread sets up the windows, then
// decodes the pictures it is asked for, one after the other.
void PrefetchingDecoder::Worker() {
  try {
    decoder_.Prepare();
  } catch (...) {
    // The decodes below fail too, and each is then made again on the calling thread.
  }
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return stop_ || !request_.empty(); });
  if (!stop_) {
    started_ = true;
    prefetched_.resize(request_.size());
  }
  while (!stop_ && decoded_ < request_.size()) {
    PictureRef picture = request_[decoded_];
    lock.unlock();
    std::optional<RgbaImage> pixels;
    try {
      if (picture) pixels = decoder_.Decode(*picture);
    } catch (...) {
      // Decode on the calling thread raises the error, or whatever this was, again.
    }
    lock.lock();
    if (!stop_) prefetched_[decoded_] = std::move(pixels);
    ++decoded_;
    wake_.notify_all();
  }
}

RgbaImage PrefetchingDecoder::Decode(const Picture& picture) {
  return DecodeReusing(picture, {});
}

RgbaImage PrefetchingDecoder::DecodeReusing(const Picture& picture, RgbaImage memory) {
  if (!over_ && worker_.joinable()) {
    std::unique_lock lock(mutex_);
    for (std::size_t i = 0; i < request_.size(); ++i) {
      if (!request_[i] || !SameData(*request_[i], picture)) continue;
      // Asked for, so the worker takes it up if it has not yet.
      wake_.wait(lock, [this, i] { return decoded_ > i; });
      std::optional<RgbaImage> pixels;
      if (i < prefetched_.size()) pixels.swap(prefetched_[i]);
      request_[i].reset();  // taken once; a later decode is a fresh one
      if (pixels) return std::move(*pixels);
      break;
    }
  }
  return decoder_.DecodeReusing(picture, std::move(memory));
}

}  // namespace rivo::rt
