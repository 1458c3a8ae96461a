// rivo.scr: the screen saver as Windows starts it, with /s, /p <window>, /c or /a <window>.
#include <windows.h>

#include <exception>

#include "platform/win32/command_line.h"
#include "platform/win32/library_exports.h"
#include "platform/win32/win32_process.h"
#include "startup/saver_api.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Every library loaded from here on, by the program or by a system component on its behalf,
  // comes from the system folder, never from the program's own folder or the current one.
  rivo::win32::RestrictLibrarySearch();
  rivo::win32::Win32Process process(instance, rivo::win32::ProcessArguments());
  try {
    rivo::SaverApi api(process.Runtime(), process);
    api.Run();
    return process.RunUntilEnded();
  } catch (const std::exception& e) {
    // Not the runtime's error (that has its own handler): something the program cannot go on
    // from.
    process.Abort(e.what());
  }
}
