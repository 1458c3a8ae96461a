#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/hwnd.h"

namespace rivo::rt {

class Form;
class Control;
class RuntimeError;

struct ScreenMetrics {
  int width_px = 0;
  int height_px = 0;
  int dpi_x = 96;
  int dpi_y = 96;
};

struct FrameSizePx {
  int width = 0;   // added to the client width by borders
  int height = 0;  // added to the client height by borders and the caption
};

// What an adapter supplies to the runtime core: the process, the clock, the settings store and
// windows for forms. Everything that can be decided without the platform stays in the core.
class Platform {
 public:
  virtual ~Platform() = default;

  // The text after the program path.
  virtual std::string CommandLine() = 0;
  virtual ScreenMetrics Screen() = 0;
  // A monotonic clock in milliseconds, for the timers.
  virtual std::uint64_t NowMs() = 0;
  // When the program's next timer event is due on NowMs's clock, or nullopt when no timer runs;
  // each call replaces the one before. Once that time has come the adapter calls
  // Runtime::RunDueTimers from whichever message loop is running then, its own or one the system
  // runs (a dialog's), and never wakes the program before.
  virtual void ScheduleTimers(std::optional<std::uint64_t> due_ms) = 0;
  // The system timer that seeds the random numbers: seconds since midnight.
  virtual double SecondsSinceMidnight() = 0;

  // A colour of the system's palette by its Windows index (15 the button face, 18 the button
  // text), as 0xRRGGBB: what a colour with the high bit set stands for. It can change while the
  // program runs (a high-contrast theme); the adapter then draws the forms again.
  virtual std::uint32_t SystemColor(int index) = 0;

  // The per-user settings store. Absent values read as nullopt.
  virtual std::optional<std::string> ReadSetting(std::string_view app, std::string_view section,
                                                 std::string_view key) = 0;
  virtual void WriteSetting(std::string_view app, std::string_view section, std::string_view key,
                            std::string_view text) = 0;

  // Shows the message of the error that ends the program.
  virtual void ShowError(const RuntimeError& error) = 0;

  // Windows of forms. The adapter mirrors the form's caption, geometry, state and visibility on
  // SyncFormWindow, and its controls on ControlChanged where it has native ones.
  virtual FrameSizePx FrameSize(const Form& form) = 0;
  virtual Hwnd CreateFormWindow(Form& form) = 0;
  virtual void DestroyFormWindow(Form& form) = 0;
  virtual void SyncFormWindow(Form& form) = 0;
  virtual void ControlChanged(Form& form, Control& control) = 0;
  // The form's picture changed; compose and present it (at once or when it is next looked at).
  virtual void Present(Form& form) = 0;
  // Runs events until the form is unloaded or the program has ended.
  virtual void RunModalLoop(Form& form) = 0;
  // The program has ended with this status; no event is delivered any more.
  virtual void ProgramEnded(int exit_code) = 0;
};

}  // namespace rivo::rt
