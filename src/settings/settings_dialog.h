#pragma once

#include "module/module_state.h"

namespace rivo {

// Mode "C": the settings dialog, modal, near the cursor; returns once it is closed.
void ShowSettingsDialog(ModuleState& m);

}  // namespace rivo
