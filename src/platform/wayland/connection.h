#pragma once

#include <wayland-client.h>

#include <cstdint>

struct zwlr_layer_shell_v1;
struct wp_viewporter;
struct zxdg_output_manager_v1;

namespace rivo::wayland {

// Told of the outputs as the compositor announces and withdraws them.
class OutputWatcher {
 public:
  virtual void OutputAdded(std::uint32_t global) = 0;
  virtual void OutputRemoved(std::uint32_t global) = 0;

 protected:
  ~OutputWatcher() = default;
};

// The connection to the compositor named by WAYLAND_DISPLAY and the globals the saver binds.
// Every call that reads from it throws std::runtime_error once the compositor is gone.
class Connection {
 public:
  Connection();  // throws std::runtime_error when there is no compositor
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Binds the globals and reports the outputs to `outputs`, now and later. Throws saying what
  // is missing.
  void Bind(OutputWatcher& outputs);
  void Roundtrip();
  // Throws when `result`, of a call that reads or dispatches, says the compositor is gone.
  void Check(int result);

  // The two halves of a sleep on Fd(): before it, the events queued are dispatched and the
  // requests sent; after it, what came is read (`revents` as poll gave it) and dispatched.
  void BeforeSleep();
  void AfterWake(short revents);

  wl_display* display;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  wl_subcompositor* subcompositor = nullptr;
  wl_shm* shm = nullptr;
  zwlr_layer_shell_v1* layer_shell = nullptr;
  wp_viewporter* viewporter = nullptr;
  zxdg_output_manager_v1* xdg_outputs = nullptr;
  wl_seat* seat = nullptr;
  OutputWatcher* outputs = nullptr;
};

}  // namespace rivo::wayland
