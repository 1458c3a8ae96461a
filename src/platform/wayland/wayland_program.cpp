#include "platform/wayland/wayland_program.h"

#include <linux/input-event-codes.h>
#include <poll.h>

#include <cstdio>
#include <stdexcept>

#include "platform/front_end/saver_mode.h"

namespace rivo::wayland {

namespace {

// The host every form lives in: the slideshow's output. Only the model knows it by this handle.
constexpr Hwnd kHost = 1;
constexpr int kDpi = 96;

// The Windows virtual key of a Linux key code, for the keys of the main block; any other key is
// passed on as an unknown one, which ends the saver all the same.
std::int16_t VirtualKey(std::uint32_t key) {
  static constexpr std::pair<std::uint32_t, std::string_view> kRows[] = {
      {KEY_1, "1234567890"}, {KEY_Q, "QWERTYUIOP"}, {KEY_A, "ASDFGHJKL"}, {KEY_Z, "ZXCVBNM"}};
  for (auto [first, keys] : kRows) {
    if (key >= first && key < first + keys.size()) return keys[key - first];
  }
  return key == KEY_ESC ? 0x1B : key == KEY_ENTER ? 0x0D : key == KEY_SPACE ? 0x20 : 0xFF;
}

std::int16_t MouseButton(std::uint32_t button) {
  return button == BTN_LEFT ? 1 : button == BTN_RIGHT ? 2 : button == BTN_MIDDLE ? 4 : 0;
}

}  // namespace

std::string WaylandProgram::Connect() {
  connection_ = std::make_unique<Connection>();
  outputs_ = std::make_unique<Outputs>(*connection_);
  connection_->Bind(*outputs_);
  seat_ = std::make_unique<Seat>(connection_->seat, *outputs_, static_cast<InputSink&>(*this));
  return {};
}

std::string WaylandProgram::OpenHost(const front_end::Options& options,
                                     front_end::ProgramSettings& settings, int signal_fd) {
  UseSettings(settings);
  signal_fd_ = signal_fd;
  outputs_->Cover(options.output);
  WaitForSlideshow(-1);  // the ending signals still end the program at once
  return {};
}

void WaylandProgram::Attach(rt::Runtime& runtime) {
  ProgramProcess::Attach(runtime);
  WindowTable().AddHostWindow(kHost, {0, 0, size_.width, size_.height});
  stale_ = false;
}

front_end::RunOutcome WaylandProgram::RunUntilEndedOrResized() {
  using front_end::RunOutcome;
  try {
    for (;;) {
      DeliverPosted();
      if (!Ended() && outputs_->SlideshowMoved()) {
        return WaitForSlideshow(signal_fd_) ? RunOutcome::kResized : RunOutcome::kSignalled;
      }
      RunDueTimers();
      rt::Form* form = Ended() ? nullptr : ActiveForm();
      if (stale_ && form) {
        const rt::RgbaImage* frame = CurrentFrame(*form);
        stale_ = frame && !outputs_->Show(*frame);  // again once the compositor lets a buffer go
      }
      if (Ended()) return RunOutcome::kEnded;
      if (Wait(MsUntilTimers(), signal_fd_)) return RunOutcome::kSignalled;
    }
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "rivo: %s\n", e.what());  // the compositor went away
    EndProgram(1);
    return RunOutcome::kEnded;
  }
}

bool WaylandProgram::WaitForSlideshow(int other_fd) {
  for (;;) {
    if (auto size = outputs_->TakeSlideshow()) return size_ = *size, true;
    if (Wait(-1, other_fd)) return false;
  }
}

bool WaylandProgram::Wait(int timeout_ms, int other_fd) {
  connection_->BeforeSleep();
  pollfd fds[2] = {{connection_->Fd(), POLLIN, 0}, {other_fd, POLLIN, 0}};
  if (poll(fds, other_fd >= 0 ? 2 : 1, timeout_ms) < 0) fds[0].revents = 0;
  connection_->AfterWake(fds[0].revents);
  seat_->Dispatched();
  return other_fd >= 0 && (fds[1].revents & POLLIN);
}

// The overlay is the saver's own surface and ends at the user's input, so it is the full-screen
// slideshow at any size: the preview, which ignores input, could never be dismissed.
std::string WaylandProgram::CommandLine() {
  return front_end::kFullScreenCommandLine;
}

rt::ScreenMetrics WaylandProgram::Screen() {
  return {size_.width, size_.height, kDpi, kDpi};
}

std::int32_t WaylandProgram::GetCursorPos(Point& point) {
  point = cursor_;
  return 1;
}

void WaylandProgram::KeyPressed(std::uint32_t key) {
  if (rt::Form* form = Ended() ? nullptr : ActiveForm()) {
    AttachedRuntime()->KeyDown(*form, VirtualKey(key), 0);
  }
}

// A locker that takes the keyboard ends the saver as a key does, so that the user sees the lock
// screen and types into it.
void WaylandProgram::KeyboardTaken() {
  KeyPressed(KEY_RESERVED);
}

void WaylandProgram::PointerMoved(bool over_slideshow, float x, float y) {
  rt::Form* form = Ended() ? nullptr : ActiveForm();
  if (!form) return;
  if (!over_slideshow) return PointerBesideForm(*form, 0, false);
  cursor_ = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
  AttachedRuntime()->MouseMove(*form, 0, 0, x, y);
}

void WaylandProgram::ButtonPressed(bool over_slideshow, std::uint32_t button, float x, float y) {
  rt::Form* form = Ended() ? nullptr : ActiveForm();
  if (!form) return;
  if (!over_slideshow) return PointerBesideForm(*form, MouseButton(button), true);
  AttachedRuntime()->MouseDown(*form, MouseButton(button), 0, x, y);
}

}  // namespace rivo::wayland
