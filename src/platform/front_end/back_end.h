#pragma once

#include <string>

#include "platform/front_end/options.h"
#include "platform/front_end/program_settings.h"
#include "platform/runtime/dispatch/runtime.h"
#include "platform/runtime/platform.h"
#include "platform/services.h"

namespace rivo::front_end {

// What ended a run of a back end's event loop.
enum class RunOutcome {
  kEnded,      // the program ended: the saver, its window or an error ended it
  kResized,    // the host changed size: the saver starts again laid out for the new size
  kSignalled,  // the signal descriptor became readable: the front end reads what came
};

// What a Linux back end (a display system) supplies to the program's front end, which does the
// rest: the options, the settings, the signals, the runs of the saver and the exit status. The
// front end calls these in this order.
class BackEnd {
 public:
  virtual ~BackEnd() = default;

  // Connects to the display. Returns what went wrong, or nothing; the program then ends with
  // status 1 and that message.
  virtual std::string Connect() = 0;

  // Finds or makes the host the options name and gets ready to run the saver on it, with these
  // settings, its event loop also waking when `signal_fd` is readable. Returns what went wrong,
  // or nothing, as Connect does.
  virtual std::string OpenHost(const Options& options, ProgramSettings& settings,
                               int signal_fd) = 0;

  // The two contracts the saver runs on. The saver's command line comes from the host's size
  // (SaverCommandLine, saver_mode.h).
  virtual rt::Platform& Platform() = 0;
  virtual Services& Sys() = 0;

  // One run of the saver: Attach, RunUntilEndedOrResized, Detach, on a runtime made on
  // Platform() for that run only.
  virtual void Attach(rt::Runtime& runtime) = 0;
  // Delivers events until the program ends, the host changes size or the signal descriptor is
  // readable (which it leaves to the front end to read).
  virtual RunOutcome RunUntilEndedOrResized() = 0;
  // Ends the attached run without ending the program.
  virtual void Detach() = 0;
  // The status the program ended with, once a run returned kEnded.
  virtual int ExitCode() const = 0;
};

}  // namespace rivo::front_end
