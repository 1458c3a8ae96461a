#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/front_end/program_process.h"
#include "platform/imaging/jpeg_gif_decoder.h"
#include "platform/x11/frame_presenter.h"

namespace rivo::x11 {

// rivo's back end on an X display: the desktop model with a desktop of its own, on one host
// window, its own (--window) or another program's (the daemon's, the root window). The front end
// runs one run of the saver at a time on it, laid out for the window's size.
//
// Every form of a run lives in the host window, so the saver's window calls act on the model's
// windows only: nothing of a window that belongs to another program (its title, styles, parent
// or stacking) is ever changed. The running flag and the password flag mean nothing here.
class X11BackEnd final : public front_end::ProgramProcess {
 public:
  ~X11BackEnd() override;

  // --- front_end::BackEnd ---
  std::string Connect() override;
  std::string OpenHost(const front_end::Options& options, front_end::ProgramSettings& settings,
                       int signal_fd) override;
  void Attach(rt::Runtime& runtime) override;

  // --- What the model leaves to the platform ---
  std::string CommandLine() override;
  rt::ScreenMetrics Screen() override;
  std::int32_t GetCursorPos(Point& point) override;

 protected:
  rt::PictureDecoder& FrameDecoder() override { return *decoder_; }
  void ShowHostCursor(bool visible) override;

  // --- The event loop's hooks ---
  int DisplayFd() const override { return ConnectionNumber(display_); }
  bool BeforeSleep() override;             // flushes; events wait already when XPending has some
  void AfterWake(short revents) override;  // reads the events
  std::optional<front_end::RunOutcome> HostChanged() override;
  bool ShowFrame(rt::Form& form, const rt::RgbaImage& frame) override;

 private:
  // The window named by the options, made if it is the program's own; what is wrong when there
  // is none to draw on.
  std::string FindHost(const front_end::Options& options);
  void HandleEvent(XEvent& event);
  void PutFrame(int x, int y, int width, int height);

  Display* display_ = nullptr;
  ::Window host_ = 0;
  bool own_ = false;  // the host was made by this program (--window)
  int width_ = 0, height_ = 0;
  Atom wm_delete_window_ = 0;
  Cursor blank_cursor_ = 0;
  bool resized_ = false;
  std::optional<FramePresenter> presenter_;
  std::optional<imaging::JpegGifDecoder> decoder_;  // in the order the presenter takes as it is
};

}  // namespace rivo::x11
