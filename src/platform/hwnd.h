#pragma once

#include <cstdint>

namespace rivo {

// A window of the window system, as both contracts pass it. 0 is no window.
using Hwnd = std::intptr_t;

}  // namespace rivo
