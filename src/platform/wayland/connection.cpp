/*
 * Connects to the Wayland compositor, binds the globals the saver draws with, and runs the read
 * half of its event loop. Bind adds the registry listener and makes a roundtrip, so every global
 * present at that point is announced before the required ones are checked. Outputs are not bound
 * here but passed to the OutputWatcher by global name. BeforeSleep and AfterWake enclose a poll on
 * the display's descriptor, and Check turns every failed read or dispatch into an exception.
 */
#include "platform/wayland/connection.h"

#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/wayland/protocols.h"

namespace rivo::wayland {

namespace {

// Binds only the first global of an interface; a later announcement of the same interface leaves
// the proxy already bound in place.
template <typename T>
void BindTo(T*& proxy, wl_registry* registry, std::uint32_t global, const wl_interface& interface,
            std::uint32_t version) {
  if (!proxy) proxy = static_cast<T*>(wl_registry_bind(registry, global, &interface, version));
}

// `data` is the Connection passed to wl_registry_add_listener in Bind. The requested versions are
// fixed, and xdg-output and wl_output are only taken when announced at version 2 or above.
void OnGlobal(void* data, wl_registry* registry, std::uint32_t global, const char* interface,
              std::uint32_t version) {
  auto& c = *static_cast<Connection*>(data);
  std::string_view name = interface;
  if (name == wl_compositor_interface.name) {
    BindTo(c.compositor, registry, global, wl_compositor_interface, 4);
  } else if (name == wl_subcompositor_interface.name) {
    BindTo(c.subcompositor, registry, global, wl_subcompositor_interface, 1);
  } else if (name == wl_shm_interface.name) {
    BindTo(c.shm, registry, global, wl_shm_interface, 1);
  } else if (name == zwlr_layer_shell_v1_interface.name) {
    BindTo(c.layer_shell, registry, global, zwlr_layer_shell_v1_interface, 1);
  } else if (name == wp_viewporter_interface.name) {
    BindTo(c.viewporter, registry, global, wp_viewporter_interface, 1);
  } else if (name == zxdg_output_manager_v1_interface.name && version >= 2) {
    BindTo(c.xdg_outputs, registry, global, zxdg_output_manager_v1_interface, 2);
  } else if (name == wl_seat_interface.name) {
    BindTo(c.seat, registry, global, wl_seat_interface, 1);
  } else if (name == wl_output_interface.name && version >= 2) {
    c.outputs->OutputAdded(global);
  }
}

// The watcher receives every removed global name, whether or not it was an output.
void OnGlobalRemove(void* data, wl_registry*, std::uint32_t global) {
  static_cast<Connection*>(data)->outputs->OutputRemoved(global);
}

const wl_registry_listener kRegistryListener = {.global = OnGlobal,
                                                .global_remove = OnGlobalRemove};

}  // namespace

// With a null name, libwayland uses WAYLAND_DISPLAY and falls back to wayland-0, so the message
// names that same socket.
Connection::Connection() : display(wl_display_connect(nullptr)) {
  if (!display) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    throw std::runtime_error(std::string("cannot connect to the Wayland display '") +
                             (name && *name ? name : "wayland-0") + "'");
  }
}

// The proxies go before the display they were made on. display is never null here, because the
// constructor throws otherwise.
Connection::~Connection() {
  if (seat) wl_seat_destroy(seat);
  if (xdg_outputs) zxdg_output_manager_v1_destroy(xdg_outputs);
  if (viewporter) wp_viewporter_destroy(viewporter);
  if (layer_shell) zwlr_layer_shell_v1_destroy(layer_shell);
  if (shm) wl_shm_destroy(shm);
  if (subcompositor) wl_subcompositor_destroy(subcompositor);
  if (compositor) wl_compositor_destroy(compositor);
  if (registry) wl_registry_destroy(registry);
  wl_display_disconnect(display);
}

// outputs must be set before the roundtrip, because the roundtrip dispatches output announcements
// to it.
void Connection::Bind(OutputWatcher& watcher) {
  outputs = &watcher;
  registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, this);
  Roundtrip();
  // The seat and the xdg-output manager are optional and are not checked.
  const char* missing = !layer_shell                            ? "layer shell (wlr-layer-shell)"
                        : !compositor || !shm || !subcompositor ? "shared-memory surfaces"
                        : !viewporter                           ? "viewporter"
                                                                : nullptr;
  if (missing) {
    throw std::runtime_error(std::string("the Wayland compositor offers no ") + missing +
                             ": --overlay needs one that does, such as sway");
  }
}

void Connection::Roundtrip() {
  Check(wl_display_roundtrip(display));
}

// prepare_read fails while events are queued, so they are dispatched first and the poll never
// sleeps over events already read. Each successful prepare must end in AfterWake. A flush that
// only reports EAGAIN is retried on a later call.
void Connection::BeforeSleep() {
  while (wl_display_prepare_read(display) != 0) Check(wl_display_dispatch_pending(display));
  if (wl_display_flush(display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display);
    Check(-1);
  }
}

// Without POLLIN the prepared read is cancelled, so it never stays pending. Errors and hang-ups
// throw only after what arrived has been dispatched.
void Connection::AfterWake(short revents) {
  if (revents & POLLIN) {
    Check(wl_display_read_events(display));
  } else {
    wl_display_cancel_read(display);
  }
  Check(wl_display_dispatch_pending(display));
  if (revents & (POLLERR | POLLHUP)) Check(-1);
  wl_display_flush(display);
}

// A display can hold a protocol error even when the call returned success, so both are tested.
void Connection::Check(int result) {
  if (result < 0 || wl_display_get_error(display)) {
    throw std::runtime_error("the Wayland compositor went away");
  }
}

}  // namespace rivo::wayland
