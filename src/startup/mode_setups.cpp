#include "platform/runtime/runtime_error.h"
#include "startup/saver_api.h"

namespace rivo {

// The three window modes arrive with the slideshow and the settings dialog.
void SaverApi::SetUpFullScreen() { throw rt::RuntimeError(5, "The full-screen saver is not built yet"); }
void SaverApi::SetUpPreview() { throw rt::RuntimeError(5, "The preview is not built yet"); }
void SaverApi::ShowSettingsDialog() { throw rt::RuntimeError(5, "The settings dialog is not built yet"); }

}  // namespace rivo
