#pragma once

#include <memory>
#include <string>

#include "platform/front_end/program_process.h"
#include "platform/imaging/jpeg_gif_decoder.h"
#include "platform/wayland/connection.h"
#include "platform/wayland/outputs.h"
#include "platform/wayland/seat.h"

namespace rivo::wayland {

// rivo --overlay: the saver on the desktop model, shown by the overlay on a Wayland compositor.
// A run is laid out for the real pixels of the slideshow's output; it starts again when that
// output changes its size or the slideshow moves to another output. Keys, and pointer input over
// the slideshow, go to the runtime as on Windows; pointer input over a black output counts as
// input over the margins.
class WaylandBackEnd final : public front_end::ProgramProcess, InputSink {
 public:
  // --- front_end::BackEnd ---
  std::string Connect() override;
  std::string OpenHost(const front_end::Options& options, front_end::ProgramSettings& settings,
                       int signal_fd) override;
  void Attach(rt::Runtime& runtime) override;

  // --- What the desktop model leaves to the platform ---
  std::string CommandLine() override;
  rt::ScreenMetrics Screen() override;
  std::int32_t GetCursorPos(Point& point) override;

 protected:
  rt::PictureDecoder& FrameDecoder() override { return decoder_; }
  void ShowHostCursor(bool visible) override { seat_->HideCursor(!visible); }

  // --- The event loop's hooks ---
  int DisplayFd() const override { return wl_display_get_fd(connection_->display); }
  bool BeforeSleep() override { return connection_->BeforeSleep(), false; }
  void AfterWake(short revents) override;
  std::optional<front_end::RunOutcome> HostChanged() override;
  bool ShowFrame(rt::Form& form) override;

 private:
  void KeyPressed(std::uint32_t key) override;
  void PointerMoved(bool over_slideshow, float x, float y) override;
  void ButtonPressed(bool over_slideshow, std::uint32_t button, float x, float y) override;

  std::unique_ptr<Connection> connection_;
  std::unique_ptr<Outputs> outputs_;
  std::unique_ptr<Seat> seat_;
  imaging::JpegGifDecoder decoder_{rt::PixelOrder::kBgra};  // wl_shm's XRGB8888 as it is
  Point cursor_{};
};

}  // namespace rivo::wayland
