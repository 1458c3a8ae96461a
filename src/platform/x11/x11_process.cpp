#include "platform/x11/x11_process.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/runtime/forms/form.h"
#include "platform/runtime/forms/window_frame.h"
#include "platform/x11/x_errors.h"

namespace rivo::x11 {

namespace {

// The smallest window that gets the full-screen slideshow; smaller ones get the preview.
constexpr int kFullScreenMinWidth = 800;
constexpr int kFullScreenMinHeight = 600;

// Handles of the program's own form windows lie above every X resource id (29 bits), so that
// they can never name a window of the display.
constexpr Hwnd kFirstFormHandle = 0x40000000;

constexpr int kDpi = 96;

}  // namespace

X11Process::X11Process(Display* display, Host host, const Options& options, SettingsFile settings,
                       int signal_fd)
    : display_(display),
      host_(host),
      options_(options),
      settings_(std::move(settings)),
      signal_fd_(signal_fd),
      next_handle_(kFirstFormHandle + 1),
      application_window_(kFirstFormHandle),
      presenter_(display, host.window, host.visual, host.depth),
      decoder_(presenter_.Order()) {
  if (host_.own) {
    wm_delete_window_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    // The hidden cursor: an empty 1 x 1 bitmap.
    char none = 0;
    Pixmap empty = XCreateBitmapFromData(display_, host_.window, &none, 1, 1);
    XColor black{};
    blank_cursor_ = XCreatePixmapCursor(display_, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display_, empty);
  }
}

X11Process::~X11Process() {
  if (blank_cursor_) XFreeCursor(display_, blank_cursor_);
}

// --- Runs of the saver ---

void X11Process::Attach(rt::Runtime& runtime) {
  runtime_ = &runtime;
  timers_due_.reset();
  resized_ = false;
  stale_ = false;
}

void X11Process::Detach() {
  if (runtime_ && !runtime_->Ended()) {
    detaching_ = true;
    runtime_->EndProgram(0);
    detaching_ = false;
  }
  runtime_ = nullptr;
  timers_due_.reset();
  posted_.clear();
}

void X11Process::EndProgram(int exit_code) {
  if (runtime_) runtime_->EndProgram(exit_code);
}

X11Process::Outcome X11Process::RunUntilEndedOrResized() {
  const int display_fd = ConnectionNumber(display_);
  for (;;) {
    while (!Ended() && XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      HandleEvent(event);
    }
    DeliverPosted();
    if (!Ended() && WindowGone()) HostGone();
    if (!Ended() && !OtherError().empty()) {
      std::fprintf(stderr, "rivo: the display refused a request: %s\n", OtherError().c_str());
      EndProgram(1);
    }
    if (Ended()) return Outcome::kEnded;
    if (resized_) return Outcome::kResized;

    if (timers_due_ && *timers_due_ <= NowMs()) runtime_->RunDueTimers();
    DeliverPosted();
    if (Ended()) return Outcome::kEnded;
    PresentStale();
    XFlush(display_);
    if (XPending(display_) > 0 || WindowGone()) continue;

    // Sleep until the display has something, a signal comes or the next tick is due.
    int timeout = -1;
    if (timers_due_) {
      std::uint64_t now = NowMs();
      timeout = *timers_due_ <= now
                    ? 0
                    : static_cast<int>(std::min<std::uint64_t>(*timers_due_ - now, 1u << 30));
    }
    pollfd fds[2] = {{display_fd, POLLIN, 0}, {signal_fd_, POLLIN, 0}};
    if (poll(fds, 2, timeout) < 0 && errno != EINTR) {
      std::perror("rivo: poll");
      EndProgram(1);
    }
    if (fds[1].revents & POLLIN) {
      // SIGTERM, SIGINT or SIGHUP: the daemon or the user ends the program.
      signalfd_siginfo info;
      [[maybe_unused]] ssize_t n = read(signal_fd_, &info, sizeof info);
      EndProgram(0);
    }
  }
}

void X11Process::HandleEvent(XEvent& event) {
  switch (event.type) {
    case Expose:
      // A stale frame is put whole before the loop sleeps; only a current one is put in parts.
      if (event.xexpose.window == host_.window && !stale_) {
        PutFrame(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
      }
      break;
    case ConfigureNotify:
      if (event.xconfigure.window == host_.window &&
          (event.xconfigure.width != host_.width || event.xconfigure.height != host_.height)) {
        host_.width = event.xconfigure.width;
        host_.height = event.xconfigure.height;
        resized_ = true;
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == host_.window) HostGone();
      break;
    case KeyPress: {
      // Only in a window of its own, and only these keys: the slideshow is for looking at.
      KeySym key = XLookupKeysym(&event.xkey, 0);
      if (host_.own && (key == XK_Escape || key == XK_q)) EndProgram(0);
      break;
    }
    case ClientMessage:
      if (host_.own && event.xclient.data.l[0] == static_cast<long>(wm_delete_window_)) {
        EndProgram(0);
      }
      break;
    default:
      break;
  }
}

void X11Process::HostGone() {
  // The forms go with the window they lived in, as a preview goes with its host; whatever is
  // left ends the program as well, since nothing could show it any more.
  if (!runtime_) return;
  for (rt::Form* form : runtime_->LoadedForms()) {
    if (!Ended()) runtime_->FormWindowDestroyed(*form);
  }
  DeliverPosted();
  EndProgram(0);
}

void X11Process::DeliverPosted() {
  while (!posted_.empty() && !Ended()) {
    auto [hwnd, message] = posted_.front();
    posted_.pop_front();
    if (message != kWmClose) continue;
    if (hwnd == application_window_) {
      EndProgram(0);
    } else if (FormWindow* w = FindFormWindow(hwnd); w && w->form) {
      runtime_->FormCloseRequested(*w->form);
    }
  }
}

rt::Form* X11Process::ShownForm() const {
  rt::Form* shown = nullptr;
  if (!runtime_) return nullptr;
  for (rt::Form* f : runtime_->LoadedForms()) {
    if (f->Shown()) shown = f;
  }
  return shown;
}

void X11Process::PresentStale() {
  if (!stale_) return;
  stale_ = false;
  PutFrame(0, 0, host_.width, host_.height);
}

void X11Process::PutFrame(int x, int y, int width, int height) {
  rt::Form* form = ShownForm();
  FormWindow* w = form ? FindFormWindow(form->hWnd()) : nullptr;
  if (!w) return;
  presenter_.Put(w->frame->Current(*form, runtime_->Screen()), x, y, width, height);
}

X11Process::FormWindow* X11Process::FindFormWindow(Hwnd hwnd) {
  auto it = form_windows_.find(hwnd);
  return it == form_windows_.end() ? nullptr : &it->second;
}

// --- rt::Platform ---

std::string X11Process::CommandLine() {
  if (host_.width >= kFullScreenMinWidth && host_.height >= kFullScreenMinHeight) return "/s";
  return "/p " + std::to_string(host_.window);
}

rt::ScreenMetrics X11Process::Screen() {
  return {host_.width, host_.height, kDpi, kDpi};
}

std::uint64_t X11Process::NowMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void X11Process::ScheduleTimers(std::optional<std::uint64_t> due_ms) {
  timers_due_ = due_ms;  // the event loop sleeps until then
}

double X11Process::SecondsSinceMidnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(now.tv_nsec) / 1e9;
}

std::optional<std::string> X11Process::ReadSetting(std::string_view, std::string_view section,
                                                   std::string_view key) {
  // What the command line says wins over the file.
  if (section == "SEC_02" && key == "Max" && options_.duration_s) {
    return std::to_string(*options_.duration_s);
  }
  if (section == "CHK_02" && key == "Chk_1" && options_.logo) return *options_.logo ? "1" : "0";
  return settings_.Read(section, key);
}

void X11Process::WriteSetting(std::string_view, std::string_view section, std::string_view key,
                              std::string_view text) {
  if (!settings_.Write(section, key, text)) {
    std::fprintf(stderr, "rivo: cannot write %s\n", settings_.Path().c_str());
  }
}

void X11Process::ShowError(const rt::RuntimeError& error) {
  std::fprintf(stderr, "rivo: error %d: %s\n", error.Number(), error.what());
}

rt::FrameSizePx X11Process::FrameSize(const rt::Form& form) {
  return rt::StandardFrameSize(form);
}

Hwnd X11Process::CreateFormWindow(rt::Form& form) {
  Hwnd handle = next_handle_++;
  form_windows_[handle] = {&form, rt::FormWindowStyles(form).style, 0,
                           std::make_unique<rt::FormFrame>(decoder_)};
  return handle;
}

void X11Process::DestroyFormWindow(rt::Form& form) {
  form_windows_.erase(form.hWnd());  // its frame and decoded pictures with it
}

void X11Process::SyncFormWindow(rt::Form& form) {
  if (form.Shown()) stale_ = true;
}

void X11Process::ControlChanged(rt::Form&, rt::Control&) {}

void X11Process::Present(rt::Form& form) {
  if (FormWindow* w = FindFormWindow(form.hWnd())) w->frame->Invalidate();
  form.Painted();
  stale_ = true;
}

void X11Process::RunModalLoop(rt::Form& form) {
  // No mode of this program shows a modal form; should one come, it runs on the same loop.
  while (form.Loaded() && !Ended()) {
    if (RunUntilEndedOrResized() == Outcome::kResized) resized_ = false;
  }
}

void X11Process::ProgramEnded(int exit_code) {
  if (detaching_) return;
  exit_code_ = exit_code;
}

// --- Services ---

Hwnd X11Process::FindWindowA(const char*, const char* window_name) {
  // Only among this program's own windows: a second module, or a preview beside a full-screen
  // run, must never be stopped by another's window.
  if (!window_name) return 0;
  for (auto& [handle, w] : form_windows_) {
    if (w.form && w.form->Caption() == window_name) return handle;
  }
  return 0;
}

Hwnd X11Process::GetForegroundWindow() {
  return 0;
}

std::int32_t X11Process::SetWindowPos(Hwnd hwnd, Hwnd, std::int32_t, std::int32_t, std::int32_t,
                                      std::int32_t, std::uint32_t) {
  // A form fills the host window; stacking the host is its owner's business.
  return FindFormWindow(hwnd) ? 1 : 0;
}

std::int32_t X11Process::GetWindowRect(Hwnd hwnd, Rect& rect) {
  if (hwnd == static_cast<Hwnd>(host_.window) || FindFormWindow(hwnd)) {
    rect = {0, 0, host_.width, host_.height};
    return 1;
  }
  if (hwnd <= 0 || hwnd >= kFirstFormHandle) return 0;
  XWindowAttributes attributes{};
  ErrorTrap trap(display_);
  Status ok = XGetWindowAttributes(display_, static_cast<::Window>(hwnd), &attributes);
  XSync(display_, False);
  if (!ok || trap.Caught()) return 0;
  rect = {attributes.x, attributes.y, attributes.x + attributes.width,
          attributes.y + attributes.height};
  return 1;
}

std::int32_t X11Process::GetWindowLongA(Hwnd hwnd, std::int32_t index) {
  FormWindow* w = FindFormWindow(hwnd);
  return (w && index == kGwlStyle) ? w->style : 0;
}

std::int32_t X11Process::SetWindowLongA(Hwnd hwnd, std::int32_t index, std::int32_t value) {
  FormWindow* w = FindFormWindow(hwnd);
  if (!w || index != kGwlStyle) return 0;
  return std::exchange(w->style, value);
}

Hwnd X11Process::SetParent(Hwnd child, Hwnd new_parent) {
  FormWindow* w = FindFormWindow(child);
  if (!w) return 0;
  Hwnd old = std::exchange(w->parent, new_parent);
  return old != 0 ? old : application_window_;
}

Hwnd X11Process::GetWindow(Hwnd hwnd, std::uint32_t command) {
  return (FindFormWindow(hwnd) && command == kGwOwner) ? application_window_ : 0;
}

std::int32_t X11Process::PostMessageA(Hwnd hwnd, std::uint32_t message, std::uintptr_t,
                                      std::intptr_t) {
  if (hwnd != application_window_ && !FindFormWindow(hwnd)) return 0;
  posted_.emplace_back(hwnd, message);
  return 1;
}

std::int32_t X11Process::GetCursorPos(Point& point) {
  ::Window root = 0, child = 0;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned mask = 0;
  if (!XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y, &x, &y,
                     &mask)) {
    return 0;
  }
  point = {root_x, root_y};
  return 1;
}

// No registry: the desktop's password flag reads as off. The locker that comes with the daemon
// owns passwords.
std::int32_t X11Process::RegOpenKeyExA(HKey, const char*, std::uint32_t, std::uint32_t, HKey&) {
  return kErrorFileNotFound;
}

std::int32_t X11Process::RegQueryValueExA(HKey, const char*, std::uint32_t&,
                                          std::span<std::uint8_t>, std::uint32_t&) {
  return kErrorFileNotFound;
}

std::int32_t X11Process::RegCloseKey(HKey) {
  return kErrorSuccess;
}

std::int32_t X11Process::PwdChangePasswordA(const char*, Hwnd, std::uint32_t, std::uint32_t) {
  return 0;
}

std::int32_t X11Process::VerifyScreenSavePwd(Hwnd) {
  return 1;  // may end: the daemon's locker asked already, if anyone did
}

std::int32_t X11Process::DoShowCursor(std::int32_t show) {
  cursor_count_ += show != 0 ? 1 : -1;
  // Hidden over the program's own window only; another program's window keeps its cursor.
  if (host_.own) {
    if (cursor_count_ < 0) {
      XDefineCursor(display_, host_.window, blank_cursor_);
    } else {
      XUndefineCursor(display_, host_.window);
    }
  }
  return cursor_count_;
}

std::int32_t X11Process::DoSystemParametersInfoA(std::uint32_t, std::uint32_t, void*,
                                                 std::uint32_t) {
  return 1;  // no system-wide running flag on X11: the daemon knows it runs
}

}  // namespace rivo::x11
