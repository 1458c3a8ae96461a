#pragma once

#include <cstdint>

#include "module/module_state.h"

namespace rivo {

// Gives logo i of the slideshow form a random spot on its picture, always on its visible part.
void PlaceLogo(ModuleState& m, std::int16_t i);

}  // namespace rivo
