#pragma once

#include <memory>
#include <string>

#include "platform/front_end/back_end.h"

namespace rivo::front_end {

// The back end that draws where the options say; nullptr, with `why` saying so, when the program
// has none for it.
using BackEndFor = std::unique_ptr<BackEnd> (*)(const Options& options, std::string& why);

// The Linux program: takes the signals, parses the options (a bad one ends with its message, the
// usage and status 1), reads the settings file (saying once what in it is not used), takes the
// back end for the options, connects, opens the host, then runs the saver on it again at each
// resize and at SIGUSR1 until it ends. Returns the program's exit status: 0 when it ends as asked
// (SIGTERM, SIGINT, SIGHUP, its window closed or gone), 1 for an error, with its message on
// standard error
// ("rivo: ...") before any window opens.
int RunProgram(int argc, char** argv, BackEndFor back_end_for);

}  // namespace rivo::front_end
