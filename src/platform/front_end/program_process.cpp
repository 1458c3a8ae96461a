#include "platform/front_end/program_process.h"

#include <cstdio>

#include "platform/runtime/forms/form.h"
#include "platform/runtime/values/runtime_error.h"

namespace rivo::front_end {

std::optional<std::string> ProgramProcess::ReadSetting(std::string_view, std::string_view section,
                                                       std::string_view key) {
  return settings_ ? settings_->Read(section, key) : std::nullopt;
}

void ProgramProcess::WriteSetting(std::string_view, std::string_view section, std::string_view key,
                                  std::string_view text) {
  if (settings_ && !settings_->Write(section, key, text)) {
    std::fprintf(stderr, "rivo: cannot write %s\n", settings_->Path().c_str());
  }
}

void ProgramProcess::ShowError(const rt::RuntimeError& error) {
  std::fprintf(stderr, "rivo: error %d: %s\n", error.Number(), error.what());
}

void ProgramProcess::RunModalLoop(rt::Form& form) {
  while (form.Loaded() && !Ended()) {
    if (RunUntilEndedOrResized() == RunOutcome::kSignalled) EndProgram(0);
  }
}

}  // namespace rivo::front_end
