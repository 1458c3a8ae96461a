// wayland_watch: starts a program and tells how long it took until given pixels were on a Wayland
// compositor's first output, the way screen_watch does on X11. The program is left running; its
// process id is printed so the caller can measure it further and end it.
//
//   wayland_watch [--timeout SECONDS] [--tolerance N] [--need N] --expect X,Y,R,G,B
//                 [--expect ...] -- PROGRAM [ARGS...]
//
// Prints "ready_ms=<milliseconds> pid=<pid>" once the expected pixels are within the tolerance
// (8 unless given) on each channel, all of them or at least --need of them, and ends with status
// 0; "timeout pid=<pid>" and status 1 when they do not come within the timeout (20 s unless
// given). Needs WAYLAND_DISPLAY, and a compositor with wlr-screencopy.
//
// It copies the output with damage (wlr-screencopy's copy_with_damage): the compositor answers
// once something on the output changed, so that watching costs next to nothing while the program
// starts. A grim screenshot takes longer than the launch it would measure.

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace {

struct Expected {
  int x, y, r, g, b;
};

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int Usage(const char* why) {
  std::fprintf(stderr,
               "wayland_watch: %s\n"
               "usage: wayland_watch [--timeout S] [--tolerance N] [--need N] --expect X,Y,R,G,B "
               "... -- PROGRAM [ARGS...]\n",
               why);
  return 2;
}

struct Watch {
  wl_shm* shm = nullptr;
  wl_output* output = nullptr;
  zwlr_screencopy_manager_v1* manager = nullptr;
  // The copy of the output: one shared-memory buffer, reused for every frame.
  wl_buffer* buffer = nullptr;
  std::uint8_t* pixels = nullptr;
  std::uint32_t format = 0, width = 0, height = 0, stride = 0;
  bool y_invert = false;
  bool with_damage = false;  // the copy waits for the output to change
  enum class State { kWaiting, kReady, kFailed } state = State::kWaiting;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
  auto* w = static_cast<Watch*>(data);
  if (!std::strcmp(interface, wl_shm_interface.name)) {
    w->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (!std::strcmp(interface, wl_output_interface.name) && !w->output) {
    w->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
  } else if (!std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name)) {
    w->manager = static_cast<zwlr_screencopy_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 2));
  }
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

void FrameBuffer(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format,
                 std::uint32_t width, std::uint32_t height, std::uint32_t stride) {
  auto* w = static_cast<Watch*>(data);
  if (!w->buffer) {
    int fd = memfd_create("wayland-watch", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(stride) * height) != 0) std::abort();
    void* map = mmap(nullptr, static_cast<std::size_t>(stride) * height, PROT_READ | PROT_WRITE,
                     MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) std::abort();
    w->pixels = static_cast<std::uint8_t*>(map);
    wl_shm_pool* pool = wl_shm_create_pool(w->shm, fd, static_cast<std::int32_t>(stride * height));
    w->buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<std::int32_t>(width),
                                          static_cast<std::int32_t>(height),
                                          static_cast<std::int32_t>(stride), format);
    wl_shm_pool_destroy(pool);
    close(fd);
    w->format = format, w->width = width, w->height = height, w->stride = stride;
  }
  if (w->with_damage) {
    zwlr_screencopy_frame_v1_copy_with_damage(frame, w->buffer);
  } else {
    zwlr_screencopy_frame_v1_copy(frame, w->buffer);
  }
}

void FrameFlags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
  static_cast<Watch*>(data)->y_invert = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}

void FrameReady(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                std::uint32_t) {
  static_cast<Watch*>(data)->state = Watch::State::kReady;
}

void FrameFailed(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<Watch*>(data)->state = Watch::State::kFailed;
}

void FrameDamage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t) {}

// How many of the expected pixels the copy shows, within the tolerance.
int Matching(const Watch& w, const std::vector<Expected>& expected, int tolerance) {
  int matching = 0;
  for (const Expected& e : expected) {
    if (e.x < 0 || e.y < 0 || e.x >= int(w.width) || e.y >= int(w.height)) continue;
    std::uint32_t row = w.y_invert ? w.height - 1 - std::uint32_t(e.y) : std::uint32_t(e.y);
    const std::uint8_t* p = w.pixels + row * w.stride + std::uint32_t(e.x) * 4;
    // XRGB8888 and ARGB8888 are B, G, R in memory; the XBGR formats R, G, B.
    bool bgr = w.format == WL_SHM_FORMAT_XRGB8888 || w.format == WL_SHM_FORMAT_ARGB8888;
    int r = bgr ? p[2] : p[0], g = p[1], b = bgr ? p[0] : p[2];
    if (std::abs(r - e.r) <= tolerance && std::abs(g - e.g) <= tolerance &&
        std::abs(b - e.b) <= tolerance) {
      ++matching;
    }
  }
  return matching;
}

}  // namespace

int main(int argc, char** argv) {
  double timeout_s = 20;
  int tolerance = 8, need = -1;
  std::vector<Expected> expected;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") break;
    if (i + 1 >= argc) return Usage("an option wants a value");
    if (a == "--timeout") {
      timeout_s = std::atof(argv[++i]);
    } else if (a == "--tolerance") {
      tolerance = std::atoi(argv[++i]);
    } else if (a == "--need") {
      need = std::atoi(argv[++i]);
    } else if (a == "--expect") {
      Expected e{};
      if (std::sscanf(argv[++i], "%d,%d,%d,%d,%d", &e.x, &e.y, &e.r, &e.g, &e.b) != 5) {
        return Usage("--expect wants X,Y,R,G,B");
      }
      expected.push_back(e);
    } else {
      return Usage("unknown option");
    }
  }
  if (i + 1 >= argc || expected.empty()) return Usage("no program or no --expect");
  if (need < 0) need = static_cast<int>(expected.size());

  Watch w;
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return Usage("no Wayland display");
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener globals = {Global, GlobalRemove};
  wl_registry_add_listener(registry, &globals, &w);
  wl_display_roundtrip(display);
  if (!w.shm || !w.output || !w.manager) return Usage("the compositor offers no screencopy");

  double start = NowMs();
  pid_t pid = fork();
  if (pid == 0) {
    // Standard output is the caller's answer only: the program keeps none of it open.
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execvp(argv[i + 1], argv + i + 1);
    _exit(127);
  }

  static const zwlr_screencopy_frame_v1_listener frame_events = {
      FrameBuffer, FrameFlags, FrameReady, FrameFailed, FrameDamage, nullptr, nullptr};
  const double deadline = start + timeout_s * 1000;
  while (NowMs() < deadline) {
    // A copy waits for the output to change, but no more than 20 ms: a change that came between
    // two copies is caught by a plain copy then.
    zwlr_screencopy_frame_v1* frame =
        zwlr_screencopy_manager_v1_capture_output(w.manager, 0, w.output);
    w.state = Watch::State::kWaiting;
    zwlr_screencopy_frame_v1_add_listener(frame, &frame_events, &w);
    wl_display_flush(display);
    const double given_up = NowMs() + (w.with_damage ? 20 : 1000);
    while (w.state == Watch::State::kWaiting && NowMs() < std::min(deadline, given_up)) {
      while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
      wl_display_flush(display);
      pollfd fd = {wl_display_get_fd(display), POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(std::min(deadline, given_up) - NowMs()) + 1) > 0) {
        wl_display_read_events(display);
      } else {
        wl_display_cancel_read(display);
      }
      if (wl_display_dispatch_pending(display) < 0) return Usage("the compositor went away");
    }
    zwlr_screencopy_frame_v1_destroy(frame);
    w.with_damage = w.state == Watch::State::kReady;
    if (w.state == Watch::State::kReady &&
        Matching(w, expected, tolerance) >= std::min(need, int(expected.size()))) {
      std::printf("ready_ms=%.1f pid=%d\n", NowMs() - start, pid);
      return 0;
    }
    if (w.state == Watch::State::kFailed) usleep(1000);
  }
  std::printf("timeout pid=%d\n", pid);
  return 1;
}
