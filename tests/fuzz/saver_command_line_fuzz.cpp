// The saver started with an arbitrary command line (the text after the program path) on a
// headless desktop that has one host window: the mode letter and the handle text as Main reads
// them, and what each mode then does. Whatever the text, the program ends (by itself or as a
// user or the host ends it) with the system as it was: the cursor shown, no saver flagged.
#include <string>

#include "fuzz_check.h"
#include "platform/headless/headless_desktop.h"
#include "platform/headless/headless_process.h"
#include "platform/runtime/values/runtime_error.h"
#include "platform/runtime/values/values.h"
#include "slideshow/frm_saver.h"
#include "startup/saver_api.h"

namespace {

using rivo::fuzz::Shown;
namespace rt = rivo::rt;
namespace headless = rivo::headless;

// The byte offset where the character `index` (0 first) begins: a character is a byte and the
// UTF-8 continuation bytes after it. The text's size when it has fewer characters.
std::size_t CharacterStart(std::string_view text, std::size_t index) {
  std::size_t i = 0;
  for (; index > 0 && i < text.size(); --index) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

std::string AsciiUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string command(reinterpret_cast<const char*>(data), size);
  std::string shown = Shown(command);

  headless::HeadlessDesktop desktop(1024, 768);
  rivo::Hwnd host = desktop.CreateWindow("Display Properties", {300, 200, 452, 312});
  desktop.foreground = host;
  headless::HeadlessProcess process(desktop, command);
  rivo::SaverApi api(process.Runtime(), process);
  api.Run();

  // The mode is the second character, upper-cased; the handle is the number the text from the
  // third character on starts with (0 when none), rounded to a 32-bit integer.
  std::size_t second = CharacterStart(command, 1), third = CharacterStart(command, 2);
  std::string mode = AsciiUpper(command.substr(second, third - second));
  FUZZ_CHECK(api.gMode == mode,
             shown + ": the mode is " + Shown(api.gMode) + ", not " + Shown(mode));
  std::optional<std::int32_t> handle;
  try {
    handle = rt::CLng(rt::Val(rt::Trim(command.substr(third))));
  } catch (const rt::RuntimeError&) {
  }

  const auto& errors = process.Errors();
  bool takes_handle = mode == "A" || mode == "P";
  if (takes_handle && !handle) {
    // A number out of range is the runtime's Overflow, which ends the program.
    FUZZ_CHECK(errors.size() == 1 && errors[0].number == rt::err::kOverflow,
               shown + ": a handle out of range must end with Overflow");
    FUZZ_CHECK(process.Ended() && process.ExitCode() != 0, shown + ": Overflow must end it");
  } else {
    FUZZ_CHECK(errors.empty(), shown + ": error " + (errors.empty() ? "" : errors[0].message));
  }

  if (mode == "S") {
    FUZZ_CHECK(api.frmSaver && !process.Ended(), shown + ": no full-screen slideshow");
    const headless::Window* window = desktop.FindWindow(api.frmSaver->hWnd());
    FUZZ_CHECK(window && window->rect.left == 0 && window->rect.top == 0 &&
                   window->rect.right == 1024 && window->rect.bottom == 768,
               shown + ": the slideshow does not cover the screen");
    FUZZ_CHECK(desktop.cursor_display_count < 0 && desktop.screen_saver_running,
               shown + ": the cursor is shown or the saver is not flagged");
    process.PressKey(rt::key::kEscape);
  } else if (mode == "P" && handle) {
    // Shown in the window the handle names, if there is one when the preview looks for it (the
    // host; or, in this desktop of predictable handles, one of the program's own); ended at once
    // if not.
    auto named = static_cast<rivo::Hwnd>(*handle);
    bool shown_in_host = *handle > 0 && desktop.FindWindow(named) != nullptr;
    FUZZ_CHECK(process.Ended() != shown_in_host,
               shown + (shown_in_host ? ": no preview in the host" : ": a preview without host"));
    if (shown_in_host) {
      const headless::Window* window = desktop.FindWindow(api.frmSaver->hWnd());
      FUZZ_CHECK(window && window->parent == named,
                 shown + ": the preview is not the child of the window named");
      desktop.DestroyWindow(named);
    }
  } else if (mode == "A" && handle) {
    rivo::Hwnd expected = *handle != 0 ? static_cast<rivo::Hwnd>(*handle) : host;
    std::string call = "PwdChangePasswordA(\"SCRSAVE\", " + std::to_string(expected) + ", 0, 0)";
    FUZZ_CHECK(!process.Calls().empty() && process.Calls().back() == call,
               shown + ": the password change was not " + call);
  } else if (mode == "C" || mode.empty()) {
    // The settings dialog came up; nothing answered it, so it was closed by its close box.
    FUZZ_CHECK(process.ModalLeftOpen(), shown + ": no settings dialog");
  }

  FUZZ_CHECK(process.Ended(), shown + ": the program did not end");
  FUZZ_CHECK((process.ExitCode() == 0) == errors.empty(),
             shown + ": exit code " + std::to_string(process.ExitCode()));
  FUZZ_CHECK(desktop.cursor_display_count == 0 && !desktop.screen_saver_running,
             shown + ": the cursor count is " + std::to_string(desktop.cursor_display_count) +
                 (desktop.screen_saver_running ? " and the saver is still flagged" : ""));
  return 0;
}
