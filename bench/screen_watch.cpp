// screen_watch: starts a program and tells how long it took until given pixels were on the
// screen, the way a person would notice the program's first picture. The program is left
// running; its process id is printed so the caller can measure it further and end it.
//
//   screen_watch [--timeout SECONDS] [--tolerance N] [--need N] --expect X,Y,R,G,B
//                [--expect ...] -- PROGRAM [ARGS...]
//
// Prints "ready_ms=<milliseconds> pid=<pid>" once the expected pixels are within the tolerance
// (8 unless given) on each channel: all of them, or at least --need of them, so that something
// drawn over one point (a logo at a random spot) does not hide the picture, and ends with status 0;
// "timeout pid=<pid>" and status 1 when the pixels do not come within the timeout (20 s unless
// given). Needs DISPLAY.
//
// It looks at the pixels each time the X server reports that something was drawn (the DAMAGE
// extension), so that watching costs next to nothing while the program starts: polling the screen
// every millisecond would keep the X server and a processor busy and slow down what it measures.
// A look every 20 ms besides catches a report that does not come.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
               "screen_watch: %s\n"
               "usage: screen_watch [--timeout S] [--tolerance N] --expect X,Y,R,G,B ... -- "
               "PROGRAM [ARGS...]\n",
               why);
  return 2;
}

// How far one channel of `pixel` is from `want`, with the channel found by its mask.
int ChannelDistance(unsigned long pixel, unsigned long mask, int want) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  int have = static_cast<int>((pixel >> shift) & mask);
  return std::abs(have - want);
}

// How many of the expected pixels the screen shows now.
std::size_t Matching(Display* display, Window root, const Visual* visual,
                     const std::vector<Expected>& expected, int tolerance) {
  std::size_t matching = 0;
  for (const Expected& e : expected) {
    XImage* image = XGetImage(display, root, e.x, e.y, 1, 1, AllPlanes, ZPixmap);
    if (!image) continue;
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    if (ChannelDistance(pixel, visual->red_mask, e.r) <= tolerance &&
        ChannelDistance(pixel, visual->green_mask, e.g) <= tolerance &&
        ChannelDistance(pixel, visual->blue_mask, e.b) <= tolerance) {
      ++matching;
    }
  }
  return matching;
}

}  // namespace

int main(int argc, char** argv) {
  double timeout_s = 20;
  int tolerance = 8;
  std::size_t need = 0;
  std::vector<Expected> expected;
  int i = 1;
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) return Usage("an option wants a value");
    if (arg == "--timeout") {
      timeout_s = std::atof(argv[++i]);
    } else if (arg == "--tolerance") {
      tolerance = std::atoi(argv[++i]);
    } else if (arg == "--need") {
      need = static_cast<std::size_t>(std::max(std::atoi(argv[++i]), 1));
    } else if (arg == "--expect") {
      Expected e{};
      if (std::sscanf(argv[++i], "%d,%d,%d,%d,%d", &e.x, &e.y, &e.r, &e.g, &e.b) != 5) {
        return Usage("--expect wants X,Y,R,G,B");
      }
      expected.push_back(e);
    } else {
      return Usage(("unknown option " + arg).c_str());
    }
  }
  if (expected.empty()) return Usage("no --expect given");
  if (need == 0 || need > expected.size()) need = expected.size();
  if (i >= argc) return Usage("no program given");

  Display* display = XOpenDisplay(nullptr);
  if (!display) return Usage("cannot open the display");
  Window root = DefaultRootWindow(display);
  Visual* visual = DefaultVisual(display, DefaultScreen(display));

  // Drawing anywhere on the screen, in any window, raises a report on the root window.
  int damage_event = 0, damage_error = 0;
  Damage damage = 0;
  if (XDamageQueryExtension(display, &damage_event, &damage_error)) {
    damage = XDamageCreate(display, root, XDamageReportNonEmpty);
  }
  // The screen starts from the root window's own background, so that a picture an earlier run
  // left on it does not count.
  XClearWindow(display, root);
  XSync(display, False);
  constexpr int kPollMs = 1;       // without the extension
  constexpr int kFallbackMs = 20;  // with it

  double start = NowMs();
  pid_t pid = fork();
  if (pid < 0) return Usage("cannot start the program");
  if (pid == 0) {
    // The program's output must not hold the caller's pipe open after this watcher is done.
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      close(null);
    }
    execvp(argv[i], argv + i);
    std::perror("screen_watch: exec");
    _exit(127);
  }

  while (NowMs() - start < timeout_s * 1e3) {
    if (damage != 0) {
      // Marks everything seen so far as looked at: the next drawing raises a new report.
      XDamageSubtract(display, damage, None, None);
    }
    if (Matching(display, root, visual, expected, tolerance) >= need) {
      std::printf("ready_ms=%.1f pid=%d\n", NowMs() - start, static_cast<int>(pid));
      std::fflush(stdout);
      return 0;
    }
    if (damage == 0) {
      timespec pause{0, kPollMs * 1000000L};
      nanosleep(&pause, nullptr);
      continue;
    }
    // Sleeps until the server reports drawing (or the fallback look is due), then reads what
    // came.
    if (XPending(display) == 0) {
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, kFallbackMs);
    }
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
  }
  std::printf("timeout pid=%d\n", static_cast<int>(pid));
  std::fflush(stdout);
  return 1;
}
