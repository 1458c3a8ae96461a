// rivo-headless: runs the saver on the in-memory desktop and tells what happened, for a person
// without a display or a bug report that needs to show a run.
//
//   rivo-headless <switch> [--screen WxH] [--ticks N] [--frames DIR]
//
// --screen sets the desktop's size in pixels (1024x768 unless given); --ticks lets the slideshow
// timer fire N times on the virtual clock; --frames writes what the saver's window shows, as
// DIR/frame_000.png after start-up and one more file per tick. "/p" without a window handle runs
// the preview inside a 152x112 host window made for it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/headless/headless_desktop.h"
#include "platform/headless/headless_process.h"
#include "platform/headless/png_writer.h"
#include "platform/runtime/values/values.h"
#include "slideshow/frm_saver.h"
#include "startup/saver_api.h"

namespace {

struct Options {
  std::string command_line;
  int width = 1024;
  int height = 768;
  long ticks = 0;
  std::string frames_dir;
};

int Usage(const char* why) {
  std::fprintf(stderr,
               "rivo-headless: %s\n"
               "usage: rivo-headless <switch> [--screen WxH] [--ticks N] [--frames DIR]\n",
               why);
  return 2;
}

bool ParseScreen(std::string_view text, int& width, int& height) {
  auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  char* end = nullptr;
  std::string w(text.substr(0, x)), h(text.substr(x + 1));
  long wv = std::strtol(w.c_str(), &end, 10);
  if (w.empty() || *end != '\0') return false;
  long hv = std::strtol(h.c_str(), &end, 10);
  if (h.empty() || *end != '\0') return false;
  if (wv < 1 || hv < 1 || wv > 16384 || hv > 16384) return false;
  width = static_cast<int>(wv);
  height = static_cast<int>(hv);
  return true;
}

// Writes the frame of the saver's window, if one is up; says what it did.
void WriteFrame(rivo::headless::HeadlessProcess& process, const Options& options, long number) {
  rivo::rt::Form* form = process.ActiveForm();
  if (options.frames_dir.empty() || !form) return;
  const rivo::rt::RgbaImage& frame = process.Frame(*form);
  char name[32];
  std::snprintf(name, sizeof name, "frame_%03ld.png", number);
  std::string path = (std::filesystem::path(options.frames_dir) / name).string();
  std::string error;
  if (rivo::headless::WritePng(frame, path, error)) {
    std::printf("frame %ld: %s (%dx%d)\n", number, path.c_str(), frame.width, frame.height);
  } else {
    std::printf("frame %ld: not written to %s: %s\n", number, path.c_str(), error.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool has_value = i + 1 < argc;
    if (arg == "--screen") {
      if (!has_value || !ParseScreen(argv[++i], options.width, options.height)) {
        return Usage("--screen wants a size such as 1024x768");
      }
    } else if (arg == "--ticks") {
      char* end = nullptr;
      options.ticks = has_value ? std::strtol(argv[++i], &end, 10) : -1;
      if (options.ticks < 0 || !end || *end != '\0') return Usage("--ticks wants a count");
    } else if (arg == "--frames") {
      if (!has_value) return Usage("--frames wants a directory");
      options.frames_dir = argv[++i];
    } else {
      if (!options.command_line.empty()) options.command_line += ' ';
      options.command_line += arg;
    }
  }
  if (!options.frames_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.frames_dir, ec);
    if (ec) return Usage(("cannot make " + options.frames_dir + ": " + ec.message()).c_str());
  }

  rivo::headless::HeadlessDesktop desktop(options.width, options.height);
  std::string mode = rivo::rt::UCase(rivo::rt::Mid(options.command_line, 2, 1));
  if (mode == "P" && rivo::rt::Trim(rivo::rt::Mid(options.command_line, 3)).empty()) {
    rivo::Hwnd host = desktop.CreateWindow("Display Properties preview", {100, 100, 252, 212});
    options.command_line += " " + std::to_string(host);
    std::printf("preview host window: %ld, 152x112 pixels\n", static_cast<long>(host));
  }

  rivo::headless::HeadlessProcess process(desktop, options.command_line);
  rivo::SaverApi api(process.Runtime(), process);
  api.Run();
  WriteFrame(process, options, 0);
  for (long tick = 1; tick <= options.ticks && !process.Ended(); ++tick) {
    auto due = process.ScheduledTimer();
    if (!due) break;  // no timer runs: nothing would ever change
    desktop.Advance(*due - desktop.now_ms);
    WriteFrame(process, options, tick);
  }

  std::printf("command line: \"%s\"  mode: \"%s\"\n", options.command_line.c_str(),
              api.gMode.c_str());
  std::printf("settings: interval %d s, logo switch %d, password check %d\n", api.gIntervalSec,
              api.gShowLogo, api.gUsePassword);
  std::printf("system calls:\n");
  for (const auto& call : process.Calls()) std::printf("  %s\n", call.c_str());
  for (const auto& e : process.Errors()) std::printf("error %d: %s\n", e.number, e.message.c_str());
  std::printf("program %s with status %d\n", process.Ended() ? "ended" : "is running",
              process.ExitCode());
  return process.Ended() ? process.ExitCode() : 0;
}
