#include "platform/win32/win32_process.h"

#include <algorithm>

#include "platform/runtime/values/runtime_error.h"
#include "platform/win32/registry_settings.h"
#include "platform/win32/wide_text.h"

namespace rivo::win32 {

namespace {

constexpr const wchar_t* kApplicationClass = L"RivoApplication";
// The one system timer, on the application window, that stands for all of the runtime's timers.
constexpr UINT_PTR kTimersId = 1;

}  // namespace

Win32Process::Win32Process(HINSTANCE instance, std::string command_line,
                           rt::PictureDecoder* decoder, AccessibleNames* names)
    : instance_(instance),
      command_line_(std::move(command_line)),
      runtime_(*this),
      decoder_(decoder ? *decoder : wic_),
      names_(names) {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  clock_frequency_ = frequency.QuadPart > 0 ? static_cast<std::uint64_t>(frequency.QuadPart) : 1;
  // The imaging component loads on the decoder's worker while this thread starts the window
  // system, so that the first picture can begin decoding as soon as it is known.
  decoder_.Warm();
}

HWND Win32Process::ApplicationWindow() {
  if (application_window_ || runtime_.Ended()) return application_window_;
  WNDCLASSEXW app{};
  app.cbSize = sizeof app;
  app.lpfnWndProc = ApplicationProc;
  app.hInstance = instance_;
  app.lpszClassName = kApplicationClass;
  RegisterClassExW(&app);  // fails harmlessly when a second process object registers it again

  // Hidden for its whole life: it owns the form windows and ends the program when closed.
  application_window_ = CreateWindowExW(0, kApplicationClass, L"Rivo", WS_POPUP, 0, 0, 0, 0,
                                        nullptr, nullptr, instance_, this);
  return application_window_;
}

Win32Process::~Win32Process() {
  // A process object that goes away with its program still running (a test that stops early)
  // must not leave the system without a cursor or flagged as running a saver.
  if (!runtime_.Ended()) RestoreSystemState();
  std::vector<HWND> open;
  for (auto& [hwnd, window] : windows_) open.push_back(hwnd);
  for (HWND hwnd : open) {
    if (FormWindow* w = Find(hwnd)) {
      w->closing = true;
      w->form = nullptr;
    }
    DestroyWindow(hwnd);
  }
  if (application_window_) {
    SetWindowLongPtrW(application_window_, GWLP_USERDATA, 0);
    DestroyWindow(application_window_);
  }
}

int Win32Process::RunUntilEnded() {
  RunLoop([] { return true; });
  return runtime_.ExitCode();
}

// --- rt::Platform: the process ---

rt::ScreenMetrics Win32Process::Screen() {
  rt::ScreenMetrics m;
  // Asking the display costs a round trip, and the runtime asks for the screen at nearly every
  // change of a form: the size is kept until the display says it changed, and the DPI until the
  // form window moves to a monitor of another.
  if (screen_width_ <= 0 || screen_height_ <= 0) {
    screen_width_ = GetSystemMetrics(SM_CXSCREEN);
    screen_height_ = GetSystemMetrics(SM_CYSCREEN);
  }
  m.width_px = screen_width_;
  m.height_px = screen_height_;
  if (dpi_x_ <= 0) {
    if (HDC dc = GetDC(nullptr)) {
      dpi_x_ = GetDeviceCaps(dc, LOGPIXELSX);
      dpi_y_ = GetDeviceCaps(dc, LOGPIXELSY);
      ReleaseDC(nullptr, dc);
    }
    if (dpi_x_ <= 0) dpi_x_ = 96;
    if (dpi_y_ <= 0) dpi_y_ = 96;
  }
  m.dpi_x = dpi_x_;
  m.dpi_y = dpi_y_;
  return m;
}

std::uint64_t Win32Process::NowMs() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  auto ticks = static_cast<std::uint64_t>(counter.QuadPart);
  return ticks / clock_frequency_ * 1000 + ticks % clock_frequency_ * 1000 / clock_frequency_;
}

double Win32Process::SecondsSinceMidnight() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond + t.wMilliseconds / 1000.0;
}

std::uint32_t Win32Process::SystemColor(int index) {
  COLORREF c = GetSysColor(index);
  return static_cast<std::uint32_t>(GetRValue(c)) << 16 |
         static_cast<std::uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
}

std::optional<std::string> Win32Process::ReadSetting(std::string_view app, std::string_view section,
                                                     std::string_view key) {
  return ReadRegistrySetting(app, section, key);
}

void Win32Process::WriteSetting(std::string_view app, std::string_view section,
                                std::string_view key, std::string_view text) {
  // The user is told rather than the setting silently lost.
  if (!WriteRegistrySetting(app, section, key, text)) {
    throw rt::RuntimeError::InvalidProcedureCall();
  }
}

void Win32Process::ShowError(const rt::RuntimeError& error) {
  // The message must not hide behind a topmost full-screen form, which is about to go anyway.
  for (auto& [hwnd, window] : windows_) {
    window->covers.reset();
    ShowWindow(hwnd, SW_HIDE);
  }
  MessageBoxW(nullptr, Widen(error.what()).c_str(), L"Rivo",
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
}

void Win32Process::Abort(const char* what) {
  // The message box runs a loop of its own: a tick or a paint behind it could fail again, and
  // each failure would stack another box.
  static bool aborting = false;
  if (aborting) ExitProcess(1);
  aborting = true;
  RestoreSystemState();
  if (application_window_) KillTimer(application_window_, kTimersId);
  for (auto& [hwnd, window] : windows_) ShowWindow(hwnd, SW_HIDE);
  MessageBoxW(nullptr, Widen(what).c_str(), L"Rivo",
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
  ExitProcess(1);
}

void Win32Process::RunModalLoop(rt::Form& form) {
  auto keep = form.shared_from_this();
  RunLoop([&] { return form.Loaded(); });
}

void Win32Process::ProgramEnded(int) {
  HWND app = application_window_;
  application_window_ = nullptr;
  if (app) DestroyWindow(app);
}

// --- The message loop ---

void Win32Process::ScheduleTimers(std::optional<std::uint64_t> due_ms) {
  if (!due_ms) {
    if (system_timer_set_ && application_window_) KillTimer(application_window_, kTimersId);
    system_timer_set_ = false;
    return;
  }
  HWND app = ApplicationWindow();
  if (!app) return;
  std::uint64_t now = NowMs();
  std::uint64_t wait = *due_ms > now ? *due_ms - now : 0;
  // Setting it again replaces the countdown; the system keeps at least USER_TIMER_MINIMUM.
  auto elapse = static_cast<UINT>(std::min<std::uint64_t>(wait, USER_TIMER_MAXIMUM));
  system_timer_set_ = SetTimer(app, kTimersId, elapse, nullptr) != 0;
}

void Win32Process::RunLoop(const std::function<bool()>& keep_going) {
  while (!runtime_.Ended() && keep_going()) {
    // A stream of input would hold the timer's message back, which comes only when the queue
    // is otherwise empty; a due tick goes first.
    if (std::optional<std::uint64_t> due = runtime_.NextTimerDue(); due && *due <= NowMs()) {
      runtime_.RunDueTimers();
      continue;
    }
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        runtime_.EndProgram(static_cast<int>(msg.wParam));
        break;
      }
      FormWindow* w = FormOfMessage(msg.hwnd);
      if (w && w->controls && w->controls->PreTranslate(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      continue;
    }
    // Nothing to do until the next message, the timer's included: sleep.
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    ++wakeups_;
  }
}

// --- The application window ---

LRESULT CALLBACK Win32Process::ApplicationProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Process*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wparam, lparam);
  try {
    return self->OnApplicationMessage(hwnd, msg, wparam, lparam);
  } catch (const std::exception& e) {
    self->Abort(e.what());
  }
}

LRESULT Win32Process::OnApplicationMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_TIMER:
      if (wparam != kTimersId) break;
      runtime_.RunDueTimers();  // and sets the system timer for the next one
      return 0;
    case WM_DISPLAYCHANGE: {
      screen_width_ = screen_height_ = 0;
      std::vector<FormWindow*> covering;
      for (auto& [form_hwnd, window] : windows_) {
        if (window->covers) covering.push_back(window.get());
      }
      for (FormWindow* w : covering) FollowDisplay(*w);
      return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
    case WM_CLOSE:
      // How the preview's form ends the program, and how anyone else may.
      runtime_.EndProgram(0);
      return 0;
    default:
      break;
  }
  if (LRESULT result; OnSessionEnd(msg, wparam, result)) return result;
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

bool Win32Process::OnSessionEnd(UINT msg, WPARAM wparam, LRESULT& result) {
  switch (msg) {
    case WM_QUERYENDSESSION:
      result = TRUE;
      return true;
    case WM_ENDSESSION:
      if (wparam) runtime_.EndProgram(0);
      result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace rivo::win32
