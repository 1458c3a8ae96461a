#include "platform/wayland/wayland_back_end.h"

#include <linux/input-event-codes.h>

#include "platform/front_end/saver_mode.h"
#include "platform/runtime/dispatch/runtime.h"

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
  return key == KEY_ESC     ? rt::key::kEscape
         : key == KEY_ENTER ? rt::key::kReturn
         : key == KEY_SPACE ? rt::key::kSpace
                            : rt::key::kNone;
}

std::int16_t MouseButton(std::uint32_t button) {
  return button == BTN_LEFT ? 1 : button == BTN_RIGHT ? 2 : button == BTN_MIDDLE ? 4 : 0;
}

}  // namespace

std::string WaylandBackEnd::Connect() {
  connection_ = std::make_unique<Connection>();
  outputs_ = std::make_unique<Outputs>(*connection_);
  connection_->Bind(*outputs_);
  seat_ = std::make_unique<Seat>(
      connection_->seat, [&o = *outputs_](wl_surface* s) { return o.Find(s); },
      static_cast<InputSink&>(*this));
  return {};
}

std::string WaylandBackEnd::OpenHost(const front_end::Options& options,
                                     front_end::ProgramSettings& settings, int signal_fd) {
  UseSettings(settings, signal_fd);
  outputs_->Cover(options.output);
  // The ending signals still end the program at once.
  while (!outputs_->TakeSlideshow()) {
    connection_->Check(wl_display_dispatch(connection_->display));
    seat_->Dispatched();
  }
  return {};
}

void WaylandBackEnd::Attach(rt::Runtime& runtime) {
  ProgramProcess::Attach(runtime);
  WindowTable().AddHostWindow(kHost, {0, 0, outputs_->Shown().width, outputs_->Shown().height});
}

void WaylandBackEnd::AfterWake(short revents) {
  connection_->AfterWake(revents);
  seat_->Dispatched();
}

// The frame is composed straight into the buffer the slideshow's picture shows.
bool WaylandBackEnd::ShowFrame(rt::Form& form) {
  rt::FormFrame* frame = PlannedFrame(form);
  if (!frame) return true;
  const rt::Compositor& layout = frame->Layout();
  auto lent = outputs_->LendPicture({layout.Width(), layout.Height()}, layout.Drawn());
  if (lent.busy) return false;
  if (!lent.target) return true;
  if (auto damage = ComposeFrameInto(form, *lent.target)) outputs_->ShowPicture(*damage);
  return true;
}

// A run is laid out for the slideshow's output: it starts again once the slideshow's new output,
// or its new size, is configured.
std::optional<front_end::RunOutcome> WaylandBackEnd::HostChanged() {
  if (!outputs_->SlideshowMoved() || !outputs_->TakeSlideshow()) return std::nullopt;
  return front_end::RunOutcome::kResized;
}

// The overlay is the saver's own surface and ends at the user's input, so it is the full-screen
// slideshow at any size: the preview, which ignores input, could never be dismissed.
std::string WaylandBackEnd::CommandLine() {
  return front_end::kFullScreenCommandLine;
}

rt::ScreenMetrics WaylandBackEnd::Screen() {
  return {outputs_->Shown().width, outputs_->Shown().height, kDpi, kDpi};
}

std::int32_t WaylandBackEnd::GetCursorPos(Point& point) {
  point = cursor_;
  return 1;
}

void WaylandBackEnd::KeyPressed(std::uint32_t key) {
  if (rt::Form* form = Ended() ? nullptr : ActiveForm()) {
    AttachedRuntime()->KeyDown(*form, VirtualKey(key), 0);
  }
}

void WaylandBackEnd::PointerMoved(bool over_slideshow, float x, float y) {
  rt::Form* form = Ended() ? nullptr : ActiveForm();
  if (!form) return;
  if (!over_slideshow) return PointerBesideForm(*form, 0, false);
  cursor_ = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
  AttachedRuntime()->MouseMove(*form, 0, 0, x, y);
}

void WaylandBackEnd::ButtonPressed(bool over_slideshow, std::uint32_t button, float x, float y) {
  rt::Form* form = Ended() ? nullptr : ActiveForm();
  if (!form) return;
  if (!over_slideshow) return PointerBesideForm(*form, MouseButton(button), true);
  AttachedRuntime()->MouseDown(*form, MouseButton(button), 0, x, y);
}

}  // namespace rivo::wayland
