#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/front_end/back_end.h"
#include "platform/front_end/program_process.h"
#include "platform/imaging/jpeg_gif_decoder.h"
#include "platform/x11/frame_presenter.h"

namespace rivo::x11 {

// The window the slideshow is drawn on, and whose it is.
struct Host {
  ::Window window = 0;
  bool own = false;  // made by this program (--window); otherwise another program's
  int width = 0;
  int height = 0;
  Visual* visual = nullptr;
  int depth = 0;
};

// The saver's program on an X display: the desktop model with a desktop of its own, on one host
// window. It runs one run of the saver at a time: the full-screen slideshow when the window is at
// least 800 x 600, the preview otherwise. A new size starts a new run laid out for it.
//
// Every form of a run lives in the host window, so the saver's window calls act on the model's
// windows only: nothing of a window that belongs to another program (its title, styles, parent
// or stacking) is ever changed. The running flag and the password flag mean nothing here.
class X11Process : public front_end::ProgramProcess {
 public:
  X11Process(Display* display, Host host, front_end::ProgramSettings& settings, int signal_fd);
  ~X11Process() override;

  // What ended a run of the event loop.
  using Outcome = front_end::RunOutcome;

  // Starts a run of the saver on this runtime (made on this process) for the host's size.
  void Attach(rt::Runtime& runtime) override;
  // Delivers events until the program ends, the host window changes size or a signal waits on
  // `signal_fd`.
  Outcome RunUntilEndedOrResized();

  // --- What the model leaves to the platform ---
  void RunModalLoop(rt::Form& form) override;
  std::int32_t GetCursorPos(Point& point) override;

 protected:
  rt::PictureDecoder& FrameDecoder() override { return decoder_; }
  void FrameStale(rt::Form&) override { stale_ = true; }
  void ShowHostCursor(bool visible) override;

 private:
  void HandleEvent(XEvent& event);
  void PutFrame(int x, int y, int width, int height);

  Display* display_;
  Host host_;
  int signal_fd_;
  Atom wm_delete_window_ = 0;
  Cursor blank_cursor_ = 0;
  bool resized_ = false;
  FramePresenter presenter_;
  imaging::JpegGifDecoder decoder_;  // in the order the presenter takes as it is
  bool stale_ = false;  // a shown form's frame changed since it was last put on the window
};

}  // namespace rivo::x11
