// rivo-headless: runs the saver on the in-memory desktop and tells what happened, for a person
// without a display or a bug report that needs to show a run.

#include <cstdio>
#include <string>

#include "platform/headless/headless_desktop.h"
#include "platform/headless/headless_process.h"
#include "startup/saver_api.h"

int main(int argc, char** argv) {
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (!command_line.empty()) command_line += ' ';
    command_line += argv[i];
  }
  rivo::headless::HeadlessDesktop desktop;
  rivo::headless::HeadlessProcess process(desktop, command_line);
  rivo::SaverApi api(process.Runtime(), process);
  api.Run();

  std::printf("command line: \"%s\"  mode: \"%s\"\n", command_line.c_str(), api.gMode.c_str());
  std::printf("settings: interval %d s, logo switch %d, password check %d\n", api.gIntervalSec,
              api.gShowLogo, api.gUsePassword);
  std::printf("system calls:\n");
  for (const auto& call : process.Calls()) std::printf("  %s\n", call.c_str());
  for (const auto& e : process.Errors()) std::printf("error %d: %s\n", e.number, e.message.c_str());
  std::printf("program %s with status %d\n", process.Ended() ? "ended" : "is running",
              process.ExitCode());
  return process.Ended() ? process.ExitCode() : 0;
}
