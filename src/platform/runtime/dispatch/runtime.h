#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/forms/controls.h"
#include "platform/runtime/forms/form.h"
#include "platform/runtime/forms/form_host.h"
#include "platform/runtime/platform.h"
#include "platform/runtime/values/random.h"
#include "platform/runtime/values/runtime_error.h"

namespace rivo::rt {

// Key codes and shift bits the runtime itself acts on.
namespace key {
inline constexpr std::int16_t kTab = 0x09;
inline constexpr std::int16_t kReturn = 0x0D;
inline constexpr std::int16_t kEscape = 0x1B;
inline constexpr std::int16_t kSpace = 0x20;
inline constexpr std::int16_t kPageUp = 0x21;
inline constexpr std::int16_t kPageDown = 0x22;
inline constexpr std::int16_t kEnd = 0x23;
inline constexpr std::int16_t kHome = 0x24;
inline constexpr std::int16_t kLeft = 0x25;
inline constexpr std::int16_t kUp = 0x26;
inline constexpr std::int16_t kRight = 0x27;
inline constexpr std::int16_t kDown = 0x28;
inline constexpr std::int16_t kF4 = 0x73;
// No key of the keyboard's: a key press the program stands for another event with.
inline constexpr std::int16_t kNone = 0xFF;
inline constexpr std::int16_t kShiftMask = 1;
inline constexpr std::int16_t kAltMask = 4;
}  // namespace key

// The forms runtime: one per process. It runs Main, owns the loaded forms, the timers, the random
// numbers and the event dispatch, and holds the one top-level handler of the runtime error.
class Runtime : public FormHost {
 public:
  explicit Runtime(Platform& platform);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Platform& GetPlatform() const override { return platform_; }

  // --- The process ---
  // Runs the start-up routine under the top-level handler. When it returns and no form is loaded,
  // the program ends with status 0.
  void Start(const std::function<void()>& main);
  bool Ended() const { return ended_; }
  int ExitCode() const { return exit_code_; }
  // Work the top-level handler does before it shows an error: undo what the program changed in
  // the system. Also run when the program ends because its window was closed from outside.
  void SetRestoreSystem(std::function<void()> restore) { restore_ = std::move(restore); }
  void RestoreSystem();
  // Runs one event under the top-level handler, then presents what changed and ends the program
  // when Main has returned and no form is left.
  void Deliver(const std::function<void()>& event);
  // Runs work that is no event (an adapter drawing a window) under the top-level handler: a
  // runtime error it raises ends the program as one raised by an event does. Nothing is presented
  // afterwards.
  void Guard(const std::function<void()>& work);
  // Ends the program at once (the hidden application window was closed).
  void EndProgram(int exit_code);

  // --- Objects of the runtime ---
  const std::string& Command() const { return command_; }
  ScreenInfo Screen() const override;
  void Randomize();
  float Rnd() { return random_.Draw(); }
  Random& RandomNumbers() { return random_; }
  std::string GetSetting(std::string_view app, std::string_view section, std::string_view key,
                         std::int16_t default_value);
  void SaveSetting(std::string_view app, std::string_view section, std::string_view key,
                   std::string_view text);

  // --- Forms ---
  void Load(Form& form);  // no-op when loaded already
  // Modeless (0) returns at once; modal (1) returns once the form has been unloaded.
  void Show(Form& form, std::int16_t modal = 0);
  void Unload(Form& form);
  std::vector<Form*> LoadedForms() const;

  // --- Clock and timers ---
  std::uint64_t Now() const override { return platform_.NowMs(); }
  // The earliest due time of a timer that may tick; a timer whose event is still running does
  // not tick again until it has returned.
  std::optional<std::uint64_t> NextTimerDue() const;
  // Raises every timer event due by now, earliest first, then tells the adapter when the next
  // one is due.
  void RunDueTimers();
  // A timer was started, stopped or given another interval.
  void TimersChanged() override;

  // --- Input from the adapter; positions in pixels of the form's client area ---
  void KeyDown(Form& form, std::int16_t key_code, std::int16_t shift);
  void MouseDown(Form& form, std::int16_t button, std::int16_t shift, float x_px, float y_px);
  void MouseMove(Form& form, std::int16_t button, std::int16_t shift, float x_px, float y_px);
  void Click(Control& control);  // a button or check box clicked by the user
  // The window of a loaded form was destroyed from outside (its parent went away, the session
  // ended): the form is unloaded with it.
  void FormWindowDestroyed(Form& form);
  // The user closed the form's window (close box, Alt+F4).
  void FormCloseRequested(Form& form);
  // The user worked a scroll bar with the mouse: an arrow or the track clicked, the thumb dragged
  // to a position, the thumb let go. The bar takes the focus; only a changed value raises Change,
  // so a thumb in motion raises nothing until it is let go.
  void ScrollBarClicked(HScrollBar& bar, ScrollAction action);
  void ThumbDragged(HScrollBar& bar, std::int16_t position);
  void ThumbReleased(HScrollBar& bar);
  // The user edited a text box (typing, pasting, deleting) and it now holds `text`.
  void TextEdited(TextBox& box, std::string text);

  // --- Decisions the adapters share ---
  // The windowed control under a point of the form's client area (twips), or nullptr for the form
  // itself; windowless controls let the point through to their container. `local_x`/`local_y`
  // receive the point in that control's (or the form's) own twips.
  Control* ControlAt(const Form& form, float x, float y, float& local_x, float& local_y) const;
  // The next control in tab order from `from` (forward or backward) that can take the focus.
  Control* NextInTabOrder(const Form& form, const Control* from, bool forward) const;
  Control* FirstInTabOrder(const Form& form) const;
  // The tooltip shown while the mouse rests on a point of the client area (twips): that of the
  // control under it, empty over the form itself.
  std::string ToolTipAt(const Form& form, float x, float y) const;

 private:
  struct ProgramEnded {};
  void Fail(const RuntimeError& error);
  void PresentChanged();
  void Finish(int exit_code);
  std::shared_ptr<Form> Keep(Form& form);
  void DefaultKeyAction(Form& form, std::int16_t key_code, std::int16_t shift);
  bool DialogKey(Form& form, std::int16_t key_code, std::int16_t shift);
  static void ScrollBarKey(HScrollBar& bar, std::int16_t key_code);

  Platform& platform_;
  std::string command_;
  Random random_;
  std::function<void()> restore_;
  std::vector<std::shared_ptr<Form>> loaded_;
  bool main_returned_ = false;
  bool timers_stopped_ = false;  // for good, by the error handler
  bool ended_ = false;
  int exit_code_ = 0;
  int depth_ = 0;
};

}  // namespace rivo::rt
