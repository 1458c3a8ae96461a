#include "platform/front_end/program.h"

#include <cstdio>
#include <exception>
#include <vector>

#include "platform/front_end/session_lock.h"
#include "platform/front_end/signals.h"
#include "startup/saver_api.h"

namespace rivo::front_end {

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "rivo: %s\n", message.c_str());
  return 1;
}

// Runs the saver until the program ends; a resize or SIGUSR1 starts it again from its start.
int RunSaver(BackEnd& back_end, Signals& signals) {
  for (;;) {
    rt::Runtime runtime(back_end.Platform());
    SaverApi api(runtime, back_end.Sys());
    back_end.Attach(runtime);
    api.Run();
    RunOutcome outcome = back_end.RunUntilEndedOrResized();
    Signals::Came came = Signals::Came::kNothing;
    while (outcome == RunOutcome::kSignalled) {
      came = signals.Take();
      if (came != Signals::Came::kNothing) break;
      outcome = back_end.RunUntilEndedOrResized();
    }
    back_end.Detach();
    if (outcome == RunOutcome::kEnded) return back_end.ExitCode();
    if (came == Signals::Came::kEnd) return 0;
  }
}

}  // namespace

int RunProgram(int argc, char** argv, BackEndFor back_end_for) {
  Signals signals;  // first: nothing below may keep SIGTERM out
  if (signals.Fd() < 0) return Fail("cannot watch for signals");

  ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "rivo: %s\n%s", parsed.error.c_str(), Usage().c_str());
    return 1;
  }
  if (parsed.options.help) {
    std::fputs(Usage().c_str(), stdout);
    return 0;
  }

  ProgramSettings settings(parsed.options, SettingsFile(SettingsFile::DefaultPath()));
  for (const std::string& warning : settings.Warnings()) {
    std::fprintf(stderr, "rivo: %s\n", warning.c_str());
  }

  // A second saver on the same compositor would only wait under the first for a key of its own.
  SessionLock session;
  if (parsed.options.target == Target::kOverlay && !session.Take()) return 0;

  try {
    std::string why;
    std::unique_ptr<BackEnd> back_end = back_end_for(parsed.options, why);
    if (!back_end) return Fail(why);
    if (why = back_end->Connect(); !why.empty()) return Fail(why);
    if (why = back_end->OpenHost(parsed.options, settings, signals.Fd()); !why.empty()) {
      return Fail(why);
    }
    signals.HandOver();
    return RunSaver(*back_end, signals);
  } catch (const std::exception& e) {
    // Not the runtime's error (that has its own handler): something the program cannot go on from.
    return Fail(e.what());
  }
}

}  // namespace rivo::front_end
