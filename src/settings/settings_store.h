#pragma once

#include "module/module_state.h"

namespace rivo {

// The interval and the logo setting, read from the per-user store into the module state (a
// damaged or missing value reads as its default) and written back from it.
void LoadSettings(ModuleState& m);
void SaveSettings(ModuleState& m);

}  // namespace rivo
