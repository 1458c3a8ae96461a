#include "platform/front_end/program_process.h"

#include <cstdio>

#include "platform/front_end/saver_mode.h"

namespace rivo::front_end {

namespace {

constexpr int kDpi = 96;

}  // namespace

void ProgramProcess::AttachToHost(rt::Runtime& runtime, Hwnd host, int width, int height) {
  desktop::Process::Attach(runtime);
  host_ = host, width_ = width, height_ = height;
  WindowTable().AddHostWindow(host, {0, 0, width, height});
}

std::string ProgramProcess::CommandLine() {
  return SaverCommandLine(width_, height_, static_cast<std::uint64_t>(host_));
}

rt::ScreenMetrics ProgramProcess::Screen() {
  return {width_, height_, kDpi, kDpi};
}

std::optional<std::string> ProgramProcess::ReadSetting(std::string_view, std::string_view section,
                                                       std::string_view key) {
  return settings_->Read(section, key);
}

void ProgramProcess::WriteSetting(std::string_view, std::string_view section, std::string_view key,
                                  std::string_view text) {
  if (!settings_->Write(section, key, text)) {
    std::fprintf(stderr, "rivo: cannot write %s\n", settings_->Path().c_str());
  }
}

void ProgramProcess::ShowError(const rt::RuntimeError& error) {
  std::fprintf(stderr, "rivo: error %d: %s\n", error.Number(), error.what());
}

}  // namespace rivo::front_end
