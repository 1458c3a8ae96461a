#pragma once

// The protocols' client code, generated at build time.
#include "viewporter-client-protocol.h"
// The layer shell's header names an argument `namespace`. Clang warns about a macro that hides
// a keyword; here that is the point.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define namespace name_space
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#include "xdg-output-unstable-v1-client-protocol.h"

namespace rivo::wayland {

// A handler of the events the saver has no use for.
constexpr auto kIgnore = [](auto...) {};

}  // namespace rivo::wayland
