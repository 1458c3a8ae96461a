#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/process.h"
#include "platform/front_end/program_settings.h"

namespace rivo::front_end {

// The desktop model as the Linux program's back ends run it: a run of the saver is laid out for
// the host it draws on (full screen from 800 x 600, the preview below) at 96 DPI, its settings
// come from the program's settings store, and the runtime's error goes to standard error. A back
// end derives from it and adds its display: the host, the event loop, input and frames.
class ProgramProcess : public desktop::Process {
 public:
  // The settings store comes here, or once the host is opened (UseSettings).
  explicit ProgramProcess(ProgramSettings* settings = nullptr) : settings_(settings) {}

  std::string CommandLine() override;
  rt::ScreenMetrics Screen() override;
  std::optional<std::string> ReadSetting(std::string_view app, std::string_view section,
                                         std::string_view key) override;
  void WriteSetting(std::string_view app, std::string_view section, std::string_view key,
                    std::string_view text) override;
  void ShowError(const rt::RuntimeError& error) override;

 protected:
  // Starts a run of the saver (its runtime made on this process) laid out for a host of this
  // size, which enters the window table under `host`: a preview's parent.
  void AttachToHost(rt::Runtime& runtime, Hwnd host, int width, int height);
  void UseSettings(ProgramSettings& settings) { settings_ = &settings; }

 private:
  ProgramSettings* settings_;
  Hwnd host_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace rivo::front_end
