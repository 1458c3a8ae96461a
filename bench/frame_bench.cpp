// What a frame of the slideshow costs on the headless desktop, each figure beside the least that
// the same step could cost: a plain copy of the frame, the bare JPEG decode, a nearest-neighbour
// stretch. bench/run turns each pair into a ratio; the pairs are measured in the same run because
// the machines are shared and noisy.

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "forms/built_in_pictures.h"
#include "platform/headless/headless_desktop.h"
#include "platform/headless/headless_process.h"
#include "platform/imaging/jpeg_gif_decoder.h"
#include "platform/runtime/images/compositor.h"
#include "platform/runtime/images/resample.h"
#include "slideshow/frm_saver.h"
#include "startup/saver_api.h"

namespace {

using rivo::FrmSaver;
using rivo::SaverApi;
using rivo::headless::HeadlessDesktop;
using rivo::headless::HeadlessProcess;
using rivo::imaging::JpegGifDecoder;
using rivo::rt::Compositor;
using rivo::rt::RgbaImage;

// A buffer whose pages are already mapped, as a frame is after its first composition.
std::vector<std::uint8_t> Touched(std::size_t bytes) {
  return std::vector<std::uint8_t>(bytes, 1);
}

// Puts the caches in the state a slide change meets: seconds after the last one, with other work
// in between, nothing of the frame or the picture is cached. A slide change and the frame copy it
// is measured against both start from here, so neither gains from what the other left behind.
void EvictCaches() {
  static std::vector<std::uint8_t> junk = Touched(std::size_t{96} << 20);  // beyond any cache
  for (std::size_t i = 0; i < junk.size(); i += 64)
    junk[i] = static_cast<std::uint8_t>(junk[i] + 1);
  benchmark::ClobberMemory();
}

// The saver running on a desktop of the given size, with a compositor of its own for the form,
// so that a benchmark can decide what the compositor holds decoded before a frame.
struct RunningSaver {
  RunningSaver(int width, int height, const std::string& command_line)
      : desktop(width, height),
        process(desktop, command_line),
        api(process.Runtime(), process),
        compositor(decoder) {
    api.Run();
    form = api.frmSaver.get();
    if (!form || process.Ended()) throw std::runtime_error("the saver did not start");
    Compose();
  }
  // One slideshow tick: the timer event with its re-stacking and logo placement.
  void Tick() {
    auto due = process.Runtime().NextTimerDue();
    if (!due) throw std::runtime_error("the slideshow timer is not running");
    desktop.Advance(*due - desktop.now_ms);
  }
  const RgbaImage& Compose() {
    auto screen = process.Runtime().Screen();
    return compositor.Compose(*form, screen.TwipsPerPixelX, screen.TwipsPerPixelY);
  }

  HeadlessDesktop desktop;
  HeadlessProcess process;
  SaverApi api;
  JpegGifDecoder decoder;
  Compositor compositor;
  FrmSaver* form = nullptr;
};

// --- Slide change at 1920 x 1080 with the pictures decoded, against one copy of the frame ---
// Both with cold caches (see EvictCaches).

void BM_FrameCopy1920x1080(benchmark::State& state) {
  constexpr std::size_t kBytes = 1920u * 1080u * 4u;
  auto from = Touched(kBytes), to = Touched(kBytes);
  for (auto _ : state) {
    state.PauseTiming();
    EvictCaches();
    state.ResumeTiming();
    std::memcpy(to.data(), from.data(), kBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_FrameCopy1920x1080);

void BM_SlideChange1920x1080(benchmark::State& state) {
  RunningSaver saver(1920, 1080, "/s");
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The picture that the tick brings to the top, decoded ahead of it.
    std::int16_t next = static_cast<std::int16_t>((saver.form->mSlideIndex + 1) % 6);
    saver.compositor.Pictures().Natural(*saver.form->picMain(next).Picture());
    EvictCaches();
    std::uint64_t decodes = saver.compositor.Pictures().Decodes();
    std::uint64_t before = rivo::bench::Allocations();
    state.ResumeTiming();

    saver.Tick();
    benchmark::DoNotOptimize(saver.Compose().pixels.data());

    state.PauseTiming();
    allocations += rivo::bench::Allocations() - before;
    if (saver.compositor.Pictures().Decodes() != decodes) {
      state.SkipWithError("a tick decoded a picture");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SlideChange1920x1080);

// --- First showing of a picture at 1024 x 768, against the bare decode of the same pictures ---

void BM_BareDecode(benchmark::State& state) {
  tjhandle handle = tjInitDecompress();
  std::vector<std::uint8_t> pixels = Touched(1280u * 1024u * 4u);
  int i = 0;
  for (auto _ : state) {
    // The pictures in the order the slideshow shows them after picture 0.
    i = (i + 1) % 6;
    auto bytes = rivo::FullPicture(i)->Bytes();
    if (tjDecompress2(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), pixels.data(),
                      1280, 0, 1024, TJPF_RGBA, 0) != 0) {
      state.SkipWithError(tjGetErrorStr2(handle));
      break;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  tjDestroy(handle);
}
BENCHMARK(BM_BareDecode);

// A tick whose picture is not decoded yet: the compositor keeps only what the last frame showed.
void BM_FirstShowing1024x768(benchmark::State& state) {
  RunningSaver saver(1024, 768, "/s");
  std::uint64_t decodes = saver.compositor.Pictures().Decodes();
  for (auto _ : state) {
    saver.Tick();
    benchmark::DoNotOptimize(saver.Compose().pixels.data());
  }
  std::uint64_t per_frame = (saver.compositor.Pictures().Decodes() - decodes) / state.iterations();
  if (per_frame != 1) state.SkipWithError("a first showing did not decode exactly one picture");
}
BENCHMARK(BM_FirstShowing1024x768);

// Start-up's share of it: the first frame of a fresh saver decodes picture 0 and the logo.
void BM_FirstFrameAtStart1024x768(benchmark::State& state) {
  RunningSaver saver(1024, 768, "/s");
  for (auto _ : state) {
    state.PauseTiming();
    JpegGifDecoder decoder;
    auto compositor = std::make_unique<Compositor>(decoder);
    state.ResumeTiming();
    auto screen = saver.process.Runtime().Screen();
    benchmark::DoNotOptimize(
        compositor->Compose(*saver.form, screen.TwipsPerPixelX, screen.TwipsPerPixelY)
            .pixels.data());
    state.PauseTiming();
    compositor.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstFrameAtStart1024x768);

void BM_BareDecodePicture0(benchmark::State& state) {
  tjhandle handle = tjInitDecompress();
  std::vector<std::uint8_t> pixels = Touched(1280u * 1024u * 4u);
  auto bytes = rivo::FullPicture(0)->Bytes();
  for (auto _ : state) {
    tjDecompress2(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), pixels.data(),
                  1280, 0, 1024, TJPF_RGBA, 0);
    benchmark::DoNotOptimize(pixels.data());
  }
  tjDestroy(handle);
}
BENCHMARK(BM_BareDecodePicture0);

// --- Preview frame at 152 x 112, against a nearest-neighbour stretch of the same picture ---

constexpr int kPreviewWidth = 152, kPreviewHeight = 112;

void BM_NearestStretchPreview(benchmark::State& state) {
  JpegGifDecoder decoder;
  std::vector<RgbaImage> previews;
  for (int i = 0; i < 6; ++i) previews.push_back(decoder.Decode(*rivo::PreviewPicture(i)));
  RgbaImage frame;
  frame.Resize(kPreviewWidth, kPreviewHeight);
  std::vector<int> column(kPreviewWidth);
  int i = 0;
  for (auto _ : state) {
    const RgbaImage& source = previews[static_cast<std::size_t>(i)];
    i = (i + 1) % 6;
    for (int x = 0; x < kPreviewWidth; ++x) column[x] = x * source.width / kPreviewWidth;
    for (int y = 0; y < kPreviewHeight; ++y) {
      const auto* in =
          reinterpret_cast<const std::uint32_t*>(source.Row(y * source.height / kPreviewHeight));
      auto* out = reinterpret_cast<std::uint32_t*>(frame.Row(y));
      for (int x = 0; x < kPreviewWidth; ++x) out[x] = in[column[x]];
    }
    benchmark::DoNotOptimize(frame.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_NearestStretchPreview);

// A running preview's tick: the next preview comes to the front and the frame is composed. Each
// preview is scaled to the window the first time it shows (see BM_FirstStretchPreview) and kept.
void BM_PreviewFrame152x112(benchmark::State& state) {
  // The host window must exist on the saver's desktop before the command line names it.
  struct PreviewSaver {
    HeadlessDesktop desktop{1024, 768};
    rivo::Hwnd host =
        desktop.CreateWindow("preview host", {100, 100, 100 + kPreviewWidth, 100 + kPreviewHeight});
    HeadlessProcess process{desktop, "/p " + std::to_string(host)};
    SaverApi api{process.Runtime(), process};
    JpegGifDecoder decoder;
    Compositor compositor{decoder};
  } preview;
  preview.api.Run();
  FrmSaver* form = preview.api.frmSaver.get();
  if (!form || preview.process.Ended()) {
    state.SkipWithError("the preview did not start");
    return;
  }
  auto screen = preview.process.Runtime().Screen();
  auto frame = [&]() -> const RgbaImage& {
    auto due = preview.process.Runtime().NextTimerDue();
    preview.desktop.Advance(*due - preview.desktop.now_ms);
    return preview.compositor.Compose(*form, screen.TwipsPerPixelX, screen.TwipsPerPixelY);
  };
  // Once round all six, as a preview that has been up for a while.
  for (int i = 0; i < 7; ++i) {
    const RgbaImage& f = frame();
    if (f.width != kPreviewWidth || f.height != kPreviewHeight) {
      state.SkipWithError("the preview frame is not 152 x 112");
      return;
    }
  }
  std::uint64_t decodes = preview.compositor.Pictures().Decodes();
  std::uint64_t before = rivo::bench::Allocations();
  for (auto _ : state) benchmark::DoNotOptimize(frame().pixels.data());
  state.counters["allocs_per_frame"] = static_cast<double>(rivo::bench::Allocations() - before) /
                                       static_cast<double>(state.iterations());
  if (preview.compositor.Pictures().Decodes() != decodes) {
    state.SkipWithError("a running preview decoded a picture again");
  }
}
BENCHMARK(BM_PreviewFrame152x112);

// What a preview's first showing adds: its picture scaled to the window with the filter.
void BM_FirstStretchPreview(benchmark::State& state) {
  JpegGifDecoder decoder;
  std::vector<RgbaImage> previews;
  for (int i = 0; i < 6; ++i) previews.push_back(decoder.Decode(*rivo::PreviewPicture(i)));
  int i = 0;
  for (auto _ : state) {
    RgbaImage out =
        rivo::rt::Resample(previews[static_cast<std::size_t>(i)], kPreviewWidth, kPreviewHeight);
    i = (i + 1) % 6;
    benchmark::DoNotOptimize(out.pixels.data());
  }
}
BENCHMARK(BM_FirstStretchPreview);

}  // namespace

BENCHMARK_MAIN();
