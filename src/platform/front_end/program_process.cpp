/*
 * Gives every back end the program's settings, error reporting and event loop. Settings go to the
 * store that UseSettings sets, and errors go to standard error. Each round of the loop feeds the
 * runtime its posted messages, due timers and stale frame, then polls the display and signal
 * descriptors. It returns when the run ends, the host changes or a signal waits.
 */
#include "platform/front_end/program_process.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "platform/runtime/forms/form.h"
#include "platform/runtime/values/runtime_error.h"

namespace rivo::front_end {

std::optional<std::string> ProgramProcess::ReadSetting(std::string_view, std::string_view section,
                                                       std::string_view key) {
  // Before UseSettings every read gives nullopt, so the saver takes its defaults.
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

void ProgramProcess::Attach(rt::Runtime& runtime) {
  desktop::Process::Attach(runtime);
  stale_ = false;
}

RunOutcome ProgramProcess::RunUntilEndedOrResized() {
  try {
    for (;;) {
      DeliverPosted();
      // Ended is checked again after HostChanged because the posted messages may end the program,
      // and ending wins over a host change.
      std::optional<RunOutcome> changed = Ended() ? std::nullopt : HostChanged();
      if (Ended()) return RunOutcome::kEnded;
      if (changed) return *changed;
      RunDueTimers();
      if (rt::Form* form = Ended() || !stale_ ? nullptr : ActiveForm()) {
        const rt::RgbaImage* frame = CurrentFrame(*form);
        // A frame the back end could not show stays stale and is tried again next round; no frame
        // at all clears the mark.
        stale_ = frame && !ShowFrame(*form, *frame);
      }
      if (Ended()) return RunOutcome::kEnded;

      // Sleep until the display has something, a signal comes or the next timer is due.
      bool ready = BeforeSleep();
      pollfd fds[2] = {{DisplayFd(), POLLIN, 0}, {signal_fd_, POLLIN, 0}};
      if (poll(fds, 2, ready ? 0 : MsUntilTimers()) < 0) {
        if (errno != EINTR) {
          std::perror("rivo: poll");
          EndProgram(1);
        }
        // An interrupted poll counts as a wake with nothing ready, so neither descriptor's events
        // are taken.
        fds[0].revents = fds[1].revents = 0;
      }
      AfterWake(fds[0].revents);
      // The front end reads which signal came, and ends the run or starts it again.
      if (fds[1].revents & POLLIN) return RunOutcome::kSignalled;
    }
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "rivo: %s\n", e.what());  // the display went away
    EndProgram(1);
    return RunOutcome::kEnded;
  }
}

void ProgramProcess::RunModalLoop(rt::Form& form) {
  while (form.Loaded() && !Ended()) {
    if (RunUntilEndedOrResized() == RunOutcome::kSignalled) EndProgram(0);
  }
}

}  // namespace rivo::front_end
