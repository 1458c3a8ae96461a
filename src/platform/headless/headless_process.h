#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/process.h"
#include "platform/headless/headless_desktop.h"
#include "platform/imaging/jpeg_gif_decoder.h"
#include "platform/runtime/dispatch/runtime.h"
#include "platform/runtime/forms/controls.h"

namespace rivo::headless {

struct ShownError {
  int number = 0;
  std::string message;
  bool timer_scheduled = false;  // a timer could still tick behind the message
};

// One program on a headless desktop: its command line, its runtime, the services it calls and a
// record of those calls in order. Tests drive it like a user would. The windows, messages and
// system state are the desktop model's; this adds the simulated registry and password service,
// the virtual clock, scripted input and modal steps, and the record.
class HeadlessProcess : public desktop::Process {
 public:
  // Frames are composed with `decoder` when given, with the JPEG and GIF decoder otherwise.
  HeadlessProcess(HeadlessDesktop& desktop, std::string command_line,
                  rt::PictureDecoder* decoder = nullptr);
  ~HeadlessProcess() override;

  HeadlessDesktop& Desktop() { return desktop_; }
  rt::Runtime& Runtime() { return runtime_; }

  // Runs the program's start-up routine; messages it posted are delivered afterwards.
  void Start(const std::function<void()>& main);
  const std::vector<ShownError>& Errors() const { return errors_; }
  // The system calls made so far, one line each: the call's name and its arguments.
  const std::vector<std::string>& Calls() const { return calls_; }
  std::vector<std::string> CallNames() const;

  // --- Input, as the user gives it ---
  // A key goes to the program's active form (the last one shown that is still loaded).
  void PressKey(std::int16_t key_code, std::int16_t shift = 0);
  // Mouse positions are screen pixels; the event goes to the form under the cursor.
  void MoveMouse(float x, float y);
  void PressMouse(float x, float y, std::int16_t button = 1);
  void ClickControl(rt::Control& control);
  void CloseForm(rt::Form& form);  // the close box
  // The mouse on a scroll bar: kLineLeft/kLineRight click an arrow, kPageLeft/kPageRight the
  // track on that side of the thumb.
  void ClickScrollBar(rt::HScrollBar& bar, rt::ScrollAction where);
  // Drags the thumb to a position, holding the button down; ReleaseThumb lets go of it there.
  void DragThumb(rt::HScrollBar& bar, std::int16_t position);
  void ReleaseThumb(rt::HScrollBar& bar);
  // Types text at the end of the focused text box of the active form; nothing without one.
  void TypeText(std::string_view text);
  // The tooltip shown while the mouse rests at this screen point.
  std::string ToolTipAt(float x, float y) const;
  // Any other user action on a control, run as an event.
  void Act(const std::function<void()>& action);

  // --- Modal dialogs ---
  // Steps run, one after another, while a modal form is up. When they run out with the form
  // still up, the window is closed as by its close box and ModalLeftOpen() turns true.
  void WhenModal(std::function<void(HeadlessProcess&, rt::Form&)> step);
  bool ModalLeftOpen() const { return modal_left_open_; }
  // Steps queued that no modal form has run yet.
  std::size_t PendingModalSteps() const { return modal_steps_.size(); }

  // How many times each form was presented after a change.
  int PresentCount() const { return present_count_; }
  // What the form's window shows now, composed on demand (empty when it has no window, or when
  // composing it ended the program); and the pictures that frame holds, once it was composed.
  const rt::RgbaImage& Frame(rt::Form& form);
  const rt::PictureCache* FramePictures(const rt::Form& form);

  // --- rt::Platform ---
  std::string CommandLine() override { return command_line_; }
  rt::ScreenMetrics Screen() override { return desktop_.screen; }
  std::uint64_t NowMs() override { return desktop_.now_ms; }
  double SecondsSinceMidnight() override;
  std::optional<std::string> ReadSetting(std::string_view app, std::string_view section,
                                         std::string_view key) override;
  void WriteSetting(std::string_view app, std::string_view section, std::string_view key,
                    std::string_view text) override;
  void ShowError(const rt::RuntimeError& error) override;
  void Present(rt::Form& form) override;
  void RunModalLoop(rt::Form& form) override;

  // --- Services ---
  std::int32_t GetCursorPos(Point& point) override;
  std::int32_t RegOpenKeyExA(HKey key, const char* sub_key, std::uint32_t options,
                             std::uint32_t access, HKey& result) override;
  std::int32_t RegQueryValueExA(HKey key, const char* value_name, std::uint32_t& type,
                                std::span<std::uint8_t> data, std::uint32_t& size) override;
  std::int32_t RegCloseKey(HKey key) override;
  std::int32_t PwdChangePasswordA(const char* provider, Hwnd parent, std::uint32_t reserved1,
                                  std::uint32_t reserved2) override;
  std::int32_t VerifyScreenSavePwd(Hwnd hwnd) override;

 protected:
  std::int32_t DoShowCursor(std::int32_t show) override;
  std::int32_t DoSystemParametersInfoA(std::uint32_t action, std::uint32_t param, void* pv,
                                       std::uint32_t win_ini) override;

  rt::PictureDecoder& FrameDecoder() override { return decoder_ ? *decoder_ : jpeg_gif_decoder_; }
  void Called(std::string_view name, std::initializer_list<CallArg> args) override;

 private:
  void Record(std::string call);
  rt::Form* FormAt(float x, float y, float& client_x, float& client_y) const;

  HeadlessDesktop& desktop_;
  std::string command_line_;
  rt::Runtime runtime_;
  std::vector<ShownError> errors_;
  std::vector<std::string> calls_;
  std::deque<std::function<void(HeadlessProcess&, rt::Form&)>> modal_steps_;
  bool modal_left_open_ = false;
  int present_count_ = 0;
  imaging::JpegGifDecoder jpeg_gif_decoder_;
  rt::PictureDecoder* decoder_;
  std::map<HKey, std::string> open_keys_;
  HKey next_key_ = 0x100;
};

}  // namespace rivo::headless
