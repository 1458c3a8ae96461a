#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/runtime/picture.h"
#include "platform/runtime/picture_decoder.h"

struct IWICImagingFactory;

namespace rivo::win32 {

// Decodes the embedded pictures (JPEG, GIF, icon) from memory with Windows Imaging Component.
// A GIF's transparent colour becomes alpha 0; data that does not decode raises the runtime's
// invalid-picture error. The factory is made on first use, on the thread that decodes, which
// initialises COM there once for the thread's life. Link: windowscodecs, ole32, uuid.
//
// At start-up the first picture's decode can run beside the window set-up: Warm starts a worker
// thread that loads the imaging component, Prefetch names the picture about to be shown (a later
// call may change or withdraw it until the worker has begun), and Decode of that picture then
// takes the worker's pixels (the same ones it would make itself) instead of decoding again.
// EndPrefetch ends it for good: it is one picture's head start, not a second decoder.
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
  // Names the picture for the worker to decode, nullptr for none; ignored once it has begun.
  void Prefetch(rt::PictureRef picture);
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
  rt::PictureRef request_;
  bool started_ = false;  // the worker has taken up the request
  bool prefetch_done_ = false;
  std::optional<rt::RgbaImage> prefetched_;
};

}  // namespace rivo::win32
