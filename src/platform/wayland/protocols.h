#pragma once

// The protocols' client code, generated at build time.
#include "platform/wayland/layer_shell_protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace rivo::wayland {

// A handler of the events the saver has no use for.
constexpr auto kIgnore = [](auto...) {};

}  // namespace rivo::wayland
