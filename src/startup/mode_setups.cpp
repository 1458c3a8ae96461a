#include "platform/runtime/runtime_error.h"
#include "startup/saver_api.h"

namespace rivo {

// The settings dialog arrives with its own subsystem.
void SaverApi::ShowSettingsDialog() { throw rt::RuntimeError(5, "The settings dialog is not built yet"); }

}  // namespace rivo
