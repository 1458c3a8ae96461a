// A Wayland compositor that offers no layer shell: a display with shared memory, one output and
// nothing else, as a desktop that does not let a client cover the screen. It serves clients until
// it is ended.
//
//   stub_compositor SOCKET   listens on SOCKET in XDG_RUNTIME_DIR
#include <wayland-server.h>

#include <cstdint>
#include <cstdio>

namespace {

void BindOutput(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
  wl_resource* output =
      wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
  if (!output) return wl_client_post_no_memory(client);
  wl_resource_set_implementation(output, nullptr, nullptr, nullptr);
  wl_output_send_geometry(output, 0, 0, 340, 190, WL_OUTPUT_SUBPIXEL_UNKNOWN, "stub", "stub",
                          WL_OUTPUT_TRANSFORM_NORMAL);
  wl_output_send_mode(output, WL_OUTPUT_MODE_CURRENT, 1024, 768, 60000);
  if (version >= 2) wl_output_send_done(output);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: stub_compositor SOCKET\n");
    return 2;
  }
  wl_display* display = wl_display_create();
  if (!display || wl_display_add_socket(display, argv[1]) != 0) {
    std::fprintf(stderr, "stub_compositor: cannot listen on %s\n", argv[1]);
    return 1;
  }
  wl_display_init_shm(display);
  wl_global_create(display, &wl_output_interface, 2, nullptr, BindOutput);
  wl_display_run(display);
  wl_display_destroy(display);
  return 0;
}
