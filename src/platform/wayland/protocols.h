#pragma once

// The protocols' client code, generated at build time. The layer shell's names an argument
// `namespace`; clang warns about a macro that hides a keyword, which here is the point.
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
#include "viewporter-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace rivo::wayland {

// A handler of the events the saver has no use for.
constexpr auto kIgnore = [](auto...) {};

}  // namespace rivo::wayland
