#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/process.h"
#include "platform/front_end/back_end.h"
#include "platform/front_end/program_settings.h"

namespace rivo::front_end {

// The desktop model as the Linux program runs it, whatever the display system: a back end that
// answers the front end alike for every display. The settings store is the program's (its
// options over its settings file), the error that ends the program is said on standard error,
// and a modal form runs on the back end's own loop.
//
// It runs the one event loop of every back end: a poll over the display's descriptor and the
// signals' that wakes when the runtime's next timer is due. A back end derives from it and writes
// Connect and OpenHost (which calls UseSettings) of BackEnd, the loop's hooks, and what
// desktop::Process leaves to the platform: CommandLine, Screen, GetCursorPos and its hooks.
class ProgramProcess : public desktop::Process, public BackEnd {
 public:
  // --- BackEnd ---
  rt::Platform& Platform() override { return *this; }
  Services& Sys() override { return *this; }
  void Attach(rt::Runtime& runtime) override;
  // Each round: the posted messages, the host's changes, the due timers and the stale frame
  // shown; then it sleeps. An error of the display (std::runtime_error) ends the program.
  RunOutcome RunUntilEndedOrResized() final;
  void Detach() override { desktop::Process::Detach(); }
  int ExitCode() const override { return desktop::Process::ExitCode(); }

  // --- rt::Platform ---
  std::optional<std::string> ReadSetting(std::string_view app, std::string_view section,
                                         std::string_view key) override;
  void WriteSetting(std::string_view app, std::string_view section, std::string_view key,
                    std::string_view text) override;
  void ShowError(const rt::RuntimeError& error) override;
  // No mode of the program shows a modal form; should one come, the back end's loop runs until
  // it goes, and a signal ends the program.
  void RunModalLoop(rt::Form& form) override;

 protected:
  // The settings of the runs, and the descriptor the loop also wakes for.
  void UseSettings(ProgramSettings& settings, int signal_fd) {
    settings_ = &settings;
    signal_fd_ = signal_fd;
  }
  void FrameStale(rt::Form&) override { stale_ = true; }
  // Whether the active form's frame changed since it was last shown.
  bool FrameChanged() const { return stale_; }

  // --- The event loop's hooks ---
  virtual int DisplayFd() const = 0;
  // Before the loop sleeps: sends what is queued. True when events wait already, so that it
  // does not sleep.
  virtual bool BeforeSleep() = 0;
  // After it woke (`revents`: the display descriptor's, as poll gave them): takes what came and
  // turns it into the runtime's calls.
  virtual void AfterWake(short revents) = 0;
  // After the posted messages, while the run goes on: how the host's changes end the run, if
  // they do.
  virtual std::optional<RunOutcome> HostChanged() = 0;
  // Puts the active form's frame on the display; false to be asked again after the next events.
  virtual bool ShowFrame(rt::Form& form, const rt::RgbaImage& frame) = 0;

 private:
  ProgramSettings* settings_ = nullptr;
  int signal_fd_ = -1;
  bool stale_ = false;  // a shown form's frame changed since it was last shown
};

}  // namespace rivo::front_end
