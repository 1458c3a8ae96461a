#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/runtime/picture.h"
#include "platform/runtime/picture_decoder.h"

struct IWICImagingFactory;

namespace rivo::win32 {

// Decodes the embedded pictures (JPEG, GIF, icon) from memory with Windows Imaging Component.
// A GIF's transparent colour becomes alpha 0; data that does not decode raises the runtime's
// invalid-picture error. The factory is made on first use, on the thread that decodes, which
// initialises COM there once for the thread's life. COM's library (ole32) is loaded by name on
// first use. Link: uuid.
//
// At start-up the first frame's decodes can run beside the window set-up: Warm starts a worker
// thread that loads the imaging component, Prefetch names the pictures about to be shown (a later
// call may change or withdraw them until the worker has begun), and Decode of one of them then
// takes the worker's pixels (the same ones it would make itself) instead of decoding again.
// EndPrefetch ends it for good: it is the first frame's head start, not a second decoder.
class WicDecoder : public rt::PictureDecoder {
 public:
  WicDecoder();
  ~WicDecoder() override;
  WicDecoder(const WicDecoder&) = delete;
  WicDecoder& operator=(const WicDecoder&) = delete;

  rt::RgbaImage Decode(const rt::Picture& picture) override;
  rt::PixelOrder Order() const override { return rt::PixelOrder::kBgra; }

  // Starts the worker, unless it runs or has ended.
  void Warm();
  // Names the pictures for the worker to decode, in the order they are wanted (none for none);
  // ignored once it has begun.
  void Prefetch(std::vector<rt::PictureRef> pictures);
  // Drops pixels nobody took and lets the worker end, without waiting for a decode in progress.
  // Later Warm and Prefetch calls do nothing.
  void EndPrefetch();

 private:
  IWICImagingFactory* Factory();
  void Prefetcher();

  IWICImagingFactory* factory_ = nullptr;

  std::thread worker_;
  bool prefetch_over_ = false;  // user-interface thread only
  std::mutex mutex_;            // guards what follows
  std::condition_variable wake_;
  bool stop_ = false;
  std::vector<rt::PictureRef> request_;
  bool started_ = false;  // the worker has taken up the request
  // The first `decoded_` of the requested pictures are done; each one's pixels wait in
  // `prefetched_` until taken (empty where the decode failed or the pixels were taken).
  std::size_t decoded_ = 0;
  std::vector<std::optional<rt::RgbaImage>> prefetched_;
};

}  // namespace rivo::win32
