#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/runtime/forms/picture.h"
#include "platform/runtime/images/picture_decoder.h"

namespace rivo::rt {

// Gives a decoder a head start at start-up: the first frame's pictures decode on a worker thread
// while the user-interface thread sets up the windows. Warm starts the worker, which readies the
// decoder on its thread (PictureDecoder::Prepare); Prefetch names the pictures about to be shown
// (a later call may change or withdraw them until the worker has begun); Decode of one of them
// then takes the worker's pixels, the same ones the decoder would make, instead of decoding
// again. Everything else is decoded on the calling thread by the decoder it wraps, which must
// outlive this object. EndPrefetch ends the head start for good: it is not a second decoder.
class PrefetchingDecoder : public PictureDecoder {
 public:
  explicit PrefetchingDecoder(PictureDecoder& decoder) : decoder_(decoder) {}
  ~PrefetchingDecoder() override;
  PrefetchingDecoder(const PrefetchingDecoder&) = delete;
  PrefetchingDecoder& operator=(const PrefetchingDecoder&) = delete;

  RgbaImage Decode(const Picture& picture) override;
  RgbaImage DecodeReusing(const Picture& picture, RgbaImage memory) override;
  PixelOrder Order() const override { return decoder_.Order(); }

  // Starts the worker, unless it runs or has ended.
  void Warm();
  // Names the pictures for the worker to decode, in the order they are wanted (none for none);
  // ignored once it has begun.
  void Prefetch(std::vector<PictureRef> pictures);
  // Drops pixels nobody took and lets the worker end, without waiting for a decode in progress.
  // Later Warm and Prefetch calls do nothing.
  void EndPrefetch();

 private:
  void Worker();

  PictureDecoder& decoder_;
  std::thread worker_;
  bool over_ = false;  // the calling thread's own
  std::mutex mutex_;   // guards what follows
  std::condition_variable wake_;
  bool stop_ = false;
  std::vector<PictureRef> request_;
  bool started_ = false;  // the worker has taken up the request
  // The first `decoded_` of the requested pictures are done; each one's pixels wait in
  // `prefetched_` until taken (empty where the decode failed or the pixels were taken).
  std::size_t decoded_ = 0;
  std::vector<std::optional<RgbaImage>> prefetched_;
};

}  // namespace rivo::rt
