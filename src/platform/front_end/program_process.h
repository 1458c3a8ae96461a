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
// A back end derives from it and writes Connect, OpenHost (which calls UseSettings) and
// RunUntilEndedOrResized of BackEnd, and what desktop::Process leaves to the platform:
// CommandLine, Screen, GetCursorPos and the hooks.
class ProgramProcess : public desktop::Process, public BackEnd {
 public:
  // --- BackEnd ---
  rt::Platform& Platform() override { return *this; }
  Services& Sys() override { return *this; }
  void Attach(rt::Runtime& runtime) override { desktop::Process::Attach(runtime); }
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
  void UseSettings(ProgramSettings& settings) { settings_ = &settings; }

 private:
  ProgramSettings* settings_ = nullptr;
};

}  // namespace rivo::front_end
