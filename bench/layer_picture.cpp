// layer_picture: the least a Wayland program does to show picture 0 over a compositor's first
// output, the floor that `rivo --overlay`'s launch is measured against: it connects, decodes the
// JPEG with TurboJPEG, puts one overlay layer surface on the output, and shows the picture in
// its middle on black in one shared-memory buffer. Then it waits to be ended.
//
//   layer_picture PICTURE.jpg
#include <sys/mman.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

// Only the included header sees the keyword renamed, so the rest of this file still reads
// namespace normally.
#define namespace name_space  // the layer shell's header names an argument so
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace

namespace {

// Bound by Global during the first roundtrip; main stops with status 1 unless all four are set.
wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
wl_output* output = nullptr;
zwlr_layer_shell_v1* layer_shell = nullptr;
// Written by Configure; width stays 0 until the compositor's first configure arrives, which main
// waits for.
std::uint32_t configured_serial = 0, width = 0, height = 0;

void Global(void*, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
  auto bind = [&](const wl_interface& i, std::uint32_t v) {
    return wl_registry_bind(registry, name, &i, v);
  };
  if (!std::strcmp(interface, wl_compositor_interface.name)) {
    compositor = static_cast<wl_compositor*>(bind(wl_compositor_interface, 4));
  } else if (!std::strcmp(interface, wl_shm_interface.name)) {
    shm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
  } else if (!std::strcmp(interface, wl_output_interface.name) && !output) {
    output = static_cast<wl_output*>(bind(wl_output_interface, 1));
  } else if (!std::strcmp(interface, zwlr_layer_shell_v1_interface.name)) {
    layer_shell = static_cast<zwlr_layer_shell_v1*>(bind(zwlr_layer_shell_v1_interface, 1));
  }
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

void Configure(void*, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t w,
               std::uint32_t h) {
  configured_serial = serial, width = w, height = h;
}

void Closed(void*, zwlr_layer_surface_v1*) {}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: layer_picture PICTURE.jpg\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  // A missing or unreadable file leaves the vector empty, and main then ends with status 1.
  std::vector<unsigned char> jpeg((std::istreambuf_iterator<char>(file)), {});
  wl_display* display = wl_display_connect(nullptr);
  if (!display || jpeg.empty()) return 1;
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener globals = {Global, GlobalRemove};
  wl_registry_add_listener(registry, &globals, nullptr);
  // One roundtrip brings every global announced so far through Global before the check below.
  wl_display_roundtrip(display);
  if (!compositor || !shm || !output || !layer_shell) return 1;

  wl_surface* surface = wl_compositor_create_surface(compositor);
  zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
      layer_shell, surface, output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "layer_picture");
  // No size is set, so the compositor chooses one in its configure, here the whole output.
  zwlr_layer_surface_v1_set_anchor(layer, 15);  // every edge
  // With -1 the surface is not moved aside for other surfaces' exclusive zones.
  zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
  static const zwlr_layer_surface_v1_listener events = {Configure, Closed};
  zwlr_layer_surface_v1_add_listener(layer, &events, nullptr);
  // This commit carries no buffer; it asks for the first configure while the decode below runs.
  wl_surface_commit(surface);

  // The decode while the compositor answers.
  tjhandle tj = tjInitDecompress();
  int pw = 0, ph = 0, subsampling = 0, colours = 0;
  tjDecompressHeader3(tj, jpeg.data(), jpeg.size(), &pw, &ph, &subsampling, &colours);
  std::vector<unsigned char> picture(static_cast<std::size_t>(pw) * ph * 4);
  // TJPF_BGRX lays out bytes as B, G, R, X, which is XRGB8888 in little-endian memory, so rows
  // copy with no conversion.
  tjDecompress2(tj, jpeg.data(), jpeg.size(), picture.data(), pw, 0, ph, TJPF_BGRX, 0);

  // The configure's serial must be acked before a buffer is attached.
  while (!width && wl_display_dispatch(display) >= 0) {
  }
  zwlr_layer_surface_v1_ack_configure(layer, configured_serial);
  // A 1920 x 1080 output gives a stride of 7680 and 8,294,400 bytes.
  const std::size_t stride = width * 4, bytes = stride * height;
  int fd = memfd_create("layer-picture", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) return 1;
  // The memfd's pages come zero-filled from ftruncate, and zero in XRGB8888 is black.
  auto* pixels = static_cast<unsigned char*>(
      mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));  // black as it comes
  // Negative offsets clip a picture larger than the output: 2000 wide on 1920 gives left -40, x0
  // 40, x1 1960, so 1920 pixels per row.
  int left = (static_cast<int>(width) - pw) / 2, top = (static_cast<int>(height) - ph) / 2;
  for (int y = std::max(0, -top); y < ph && y + top < static_cast<int>(height); ++y) {
    int x0 = std::max(0, -left), x1 = std::min(pw, static_cast<int>(width) - left);
    std::memcpy(pixels + static_cast<std::size_t>(y + top) * stride + (x0 + left) * 4,
                picture.data() + (static_cast<std::size_t>(y) * pw + x0) * 4,
                static_cast<std::size_t>(x1 - x0) * 4);
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
  wl_buffer* buffer = wl_shm_pool_create_buffer(
      pool, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
      static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
  wl_surface_attach(surface, buffer, 0, 0);
  // The whole buffer is marked changed, since every pixel was written.
  wl_surface_damage_buffer(surface, 0, 0, static_cast<std::int32_t>(width),
                           static_cast<std::int32_t>(height));
  wl_surface_commit(surface);
  // Dispatches until the connection fails, keeping the picture up until the program is ended.
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
