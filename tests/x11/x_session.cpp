// The headless program (and GoogleTest with it) comes before Xlib, whose macros (None, Bool,
// Status) would break GoogleTest's templates.
#include "../program.h"
#include "slideshow/frm_saver.h"
// clang-format off
#include "x_session.h"

#include <X11/Xutil.h>
// clang-format on
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// The process's own environment, which Environment copies into every program it starts.
extern char** environ;

namespace rivo::testing {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Points into the buffers of `strings` and ends with the nullptr that execvpe needs, so `strings`
// must outlive the result and must not be changed while it is used.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Starts a program that dies with the test program, whatever ends that: no virtual screen or
// rivo is ever left behind.
int Spawn(const std::vector<std::string>& argv_in, const std::vector<std::string>& env_in,
          int stdout_fd, int stderr_fd, bool own_group = false) {
  // Copies that are not const, so that data() gives the char* that execvpe takes; they live in
  // this frame up to the exec.
  std::vector<std::string> argv = argv_in, env = env_in;
  std::vector<char*> args = Pointers(argv), vars = Pointers(env);
  // Taken before fork, so that the child can tell whether its parent already ended before the
  // death signal was set up.
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start " + argv[0]);
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent ended between fork and prctl, no SIGKILL will ever come, so the child ends at
    // once with the same code as a failed exec.
    if (getppid() != parent) _exit(127);
    // The parent calls setpgid for the child as well (see Process), so the group exists whichever
    // side runs first.
    if (own_group) setpgid(0, 0);
    // Standard input comes from /dev/null; a negative stdout_fd or stderr_fd keeps the one the
    // child inherited.
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    if (stdout_fd >= 0) dup2(stdout_fd, 1);
    if (stderr_fd >= 0) dup2(stderr_fd, 2);
    execvpe(args[0], args.data(), vars.data());
    // Reached only when execvpe failed.
    _exit(127);
  }
  return pid;
}

// Takes the inherited variables, drops every one named in `changes`, then adds those with a value.
// For example, {DISPLAY: ":5", XAUTHORITY: ""} drops both inherited variables and adds DISPLAY=:5,
// so XAUTHORITY ends unset.
std::vector<std::string> Environment(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // An entry without '=' makes find return npos, so the whole entry is its name.
    std::string name = entry.substr(0, entry.find('='));
    if (!changes.contains(name)) env.push_back(entry);
  }
  for (auto& [name, value] : changes) {
    if (!value.empty()) env.push_back(name + "=" + value);
  }
  return env;
}

// A failed request of the tests' own (a window read while it changes) fails the check that made
// it, not the whole test program as Xlib's default handler would.
int ReportXError(Display* display, XErrorEvent* event) {
  char text[128] = {};
  XGetErrorText(display, event->error_code, text, sizeof text);
  std::fprintf(stderr, "X error in the test: %s (request %d)\n", text, event->request_code);
  // The error is only printed; the request that caused it still fails for its caller.
  return 0;
}

// Scales one colour field of a true-colour pixel to 8 bits. With mask 0xF800 (5 bits from bit 11)
// and pixel 0xF800, v is 31 and 31 << 3 gives 248. With mask 0xFF0000 the 8 bits are returned as
// they are; a 10-bit mask keeps its top 8.
int Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  unsigned long v = (pixel & mask) >> std::countr_zero(mask);
  int bits = std::popcount(mask);
  return bits >= 8 ? static_cast<int>(v >> (bits - 8)) : static_cast<int>(v << (8 - bits));
}

// The image's pixels in the colours the colormap gives them: every visual but the common true
// colour one shows its pixels through its colormap.
void ColormapPixels(Display* display, Colormap colormap, XImage& image, rt::RgbaImage& out) {
  // Keyed by pixel value, so that each distinct pixel is queried once, however often it occurs.
  std::map<unsigned long, XColor> colours;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x)
      colours[XGetPixel(&image, x, y)].pixel = XGetPixel(&image, x, y);
  }
  std::vector<XColor> all;
  for (auto& [pixel, colour] : colours) all.push_back(colour);
  // XQueryColors is sent in batches of at most 4096 entries.
  for (std::size_t i = 0; i < all.size(); i += 4096) {  // a request of a few kilobytes each
    XQueryColors(display, colormap, all.data() + i,
                 static_cast<int>(std::min<std::size_t>(4096, all.size() - i)));
  }
  // XQueryColors filled in red, green and blue; they go back into the map under their pixel.
  for (const XColor& c : all) colours[c.pixel] = c;
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = out.Row(y);
    for (int x = 0; x < image.width; ++x) {
      const XColor& c = colours[XGetPixel(&image, x, y)];
      // XColor channels have 16 bits; the top 8 are kept.
      row[x * 4 + 0] = static_cast<std::uint8_t>(c.red >> 8);
      row[x * 4 + 1] = static_cast<std::uint8_t>(c.green >> 8);
      row[x * 4 + 2] = static_cast<std::uint8_t>(c.blue >> 8);
      row[x * 4 + 3] = 255;
    }
  }
}

}  // namespace

// --- VirtualScreen ---

VirtualScreen::VirtualScreen(int width, int height, const std::vector<std::string>& options,
                             int depth) {
  // Not close-on-exec, so that Xvfb inherits the write end that -displayfd names. Xvfb picks a
  // free display and writes its number, followed by a newline, to it.
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> argv = {
      "Xvfb",
      "-displayfd",
      std::to_string(fds[1]),
      "-screen",
      "0",
      std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth),
      "-nolisten",
      "tcp"};
  argv.insert(argv.end(), options.begin(), options.end());
  // Xvfb's own output is discarded.
  int null_fd = open("/dev/null", O_WRONLY);
  pid_ = Spawn(argv, Environment({}), null_fd, null_fd);
  close(null_fd);
  // With the parent's write end closed, read returns 0 once Xvfb exits without writing, which ends
  // the loop below.
  close(fds[1]);
  // The server writes its display number once it is ready for clients.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // Up to 60 s: twice kPatience.
  auto deadline = Clock::now() + 2 * kPatience;
  while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
    // Waits 200 ms at a time, so that the deadline is checked again even when nothing arrives; a
    // poll error is treated as a timeout.
    if (poll(&p, 1, 200) <= 0) continue;
    char buffer[16];
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  // The destructor does not run for a constructor that throws, so the server is stopped and reaped
  // here.
  if (number.find('\n') == std::string::npos) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("Xvfb did not start");
  }
  // For example, "1\n" gives ":1".
  name_ = ":" + number.substr(0, number.find('\n'));
  display_ = XOpenDisplay(name_.c_str());
  if (!display_) throw std::runtime_error("cannot connect to Xvfb on " + name_);
  // The handler is process-wide: it applies to every connection.
  XSetErrorHandler(ReportXError);
}

VirtualScreen::~VirtualScreen() {
  // The connection is closed before the server is told to end; waitpid then reaps the server.
  if (display_) XCloseDisplay(display_);
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

::Window VirtualScreen::MakeWindow(int width, int height) {
  // Used as both the border and the background pixel.
  unsigned long grey = 0x404040;
  ::Window w = XCreateSimpleWindow(display_, Root(), 0, 0, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 0, grey, grey);
  // Selected before mapping, so that the MapNotify cannot come before the window listens for it.
  XSelectInput(display_, w, StructureNotifyMask);
  XMapWindow(display_, w);
  XEvent event;
  // Blocks, and skips the window's other structure events until it is mapped.
  do {
    XWindowEvent(display_, w, StructureNotifyMask, &event);
  } while (event.type != MapNotify);
  return w;
}

::Window VirtualScreen::WaitForWindowTitled(const std::string& title,
                                            std::chrono::milliseconds within) {
  auto deadline = Clock::now() + within;
  // A do-while, so that the windows are checked at least once, even with a `within` of zero; after
  // that every 50 ms.
  do {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    // Looks only at the root's direct children.
    if (XQueryTree(display_, Root(), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes a{};
        if (XFetchName(display_, children[i], &name) && name) {
          // IsViewable also needs every ancestor to be mapped, not just the window.
          if (title == name && XGetWindowAttributes(display_, children[i], &a) &&
              a.map_state == IsViewable) {
            found = children[i];
          }
          // XFetchName allocates the title, so it is freed here whether or not it matched.
          XFree(name);
        }
      }
      if (children) XFree(children);
    }
    if (found) return found;
    std::this_thread::sleep_for(50ms);
  } while (Clock::now() < deadline);
  return 0;
}

// --- Process ---

Process::Process(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env, bool own_group)
    : own_group_(own_group) {
  int fds[2];
  // Close-on-exec keeps both ends out of the program; the dup2 onto fd 2 in Spawn gives the child
  // a copy that stays open.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_ = Spawn(argv, Environment(env), -1, fds[1], own_group);
  // Set from both sides, so that the group exists before either goes on.
  if (own_group) setpgid(pid_, pid_);
  close(fds[1]);
  stderr_fd_ = fds[0];
  // Non-blocking, so that Errors takes what is there without waiting for the program.
  fcntl(stderr_fd_, F_SETFL, O_NONBLOCK);
}

Process::~Process() {
  // This kills the helpers of the group too; the leader is then reaped below if it has not been
  // already.
  if (own_group_) SignalGroup(SIGKILL);
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(stderr_fd_);
}

void Process::SignalGroup(int signal) {
  if (own_group_) kill(-pid_, signal);
}

// Once a child is reaped, waitpid cannot report it again, so the status is cached in status_ and
// every later call answers from it. Exit code 3 gives 3; death by SIGTERM gives -15.
bool Process::Running() {
  if (status_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return false;
  }
  return true;
}

std::optional<int> Process::WaitForExit(std::chrono::milliseconds within) {
  auto deadline = Clock::now() + within;
  while (Running() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
  // Running is called once more, so that an exit right at the deadline is still reported.
  return Running() ? std::nullopt : status_;
}

// Reads until read returns 0 (every writer closed) or -1 (nothing more for now). errors_ keeps
// what earlier calls read, so each call returns everything so far.
std::string Process::Errors() {
  char buffer[4096];
  ssize_t n;
  while ((n = read(stderr_fd_, buffer, sizeof buffer)) > 0) {
    errors_.append(buffer, static_cast<std::size_t>(n));
  }
  return errors_;
}

// --- rivo ---

namespace {
std::vector<std::string> RivoArgv(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {RIVO_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// A file of /proc/PID as text; NULs between strings become `separator`.
std::string ProcFile(int pid, const char* name, char separator) {
  // A file that cannot be opened (for instance because the process is gone) gives an empty string.
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (char& c : text) {
    if (c == '\0') c = separator;
  }
  return text;
}
}  // namespace

Rivo::Rivo(const std::vector<std::string>& args, const std::map<std::string, std::string>& env)
    : Process(RivoArgv(args), env) {}

std::vector<int> RivoProcesses(const std::string& display) {
  return ProgramProcesses(RIVO_PROGRAM, display);
}

std::vector<int> ProgramProcesses(const std::string& path, const std::string& display) {
  std::vector<int> pids;
  std::error_code ec;
  // With an error code, a /proc that cannot be listed gives no ids instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    // Only directories with numeric names are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code link_error;
    // The link cannot be read for some processes, such as those of other users; they are skipped.
    // The comparison is of paths as written.
    auto exe = std::filesystem::read_symlink(entry.path() / "exe", link_error);
    if (link_error || exe != std::filesystem::path(path)) continue;
    int pid = std::stoi(name);
    // A program on another screen of the display has ":N.S".
    std::string its = EnvironmentOf(pid, "DISPLAY");
    // For example, ":3" matches ":3" and ":3.1", but not ":30".
    if (its == display || its.starts_with(display + ".")) pids.push_back(pid);
  }
  return pids;
}

std::vector<int> ProcessesWithEnvironment(const std::string& name, const std::string& value) {
  std::vector<int> pids;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process that ended (a zombie) has no environment left, and is no longer running.
    if (EnvironmentOf(std::stoi(pid), name) == value) pids.push_back(std::stoi(pid));
  }
  return pids;
}

std::string EnvironmentOf(int pid, const std::string& name) {
  // environ separates its entries with NULs; they become line breaks for getline. The first match
  // wins.
  std::string env = ProcFile(pid, "environ", '\n');
  std::istringstream lines(env);
  for (std::string line; std::getline(lines, line);) {
    // Adding '=' keeps "DISPLAY" from matching a variable named "DISPLAYX".
    if (line.starts_with(name + "=")) return line.substr(name.size() + 1);
  }
  return {};
}

std::string CommandLineOf(int pid) {
  // cmdline ends with a NUL, so the blank that it becomes is removed: "rivo\0/s\0" gives "rivo
  // /s".
  std::string text = ProcFile(pid, "cmdline", ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// --- Pixels ---

rt::RgbaImage WindowPixels(Display* display, ::Window window) {
  rt::RgbaImage out;
  XWindowAttributes a{};
  // A failed query, or a failed capture below, returns the image as default-constructed; a failed
  // request is printed by ReportXError.
  if (!XGetWindowAttributes(display, window, &a)) return out;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!image) return out;
  out.Resize(a.width, a.height);
  // Direct decoding only for true colour with an 8-bit green field; a 16-bit 5-6-5 visual, whose
  // green field has 6 bits, goes through the colormap instead.
  if (a.visual->c_class != TrueColor || std::popcount(a.visual->green_mask) != 8) {
    ColormapPixels(display, a.colormap, *image, out);
    XDestroyImage(image);
    return out;
  }
  for (int y = 0; y < a.height; ++y) {
    std::uint8_t* row = out.Row(y);
    for (int x = 0; x < a.width; ++x) {
      unsigned long pixel = XGetPixel(image, x, y);
      row[x * 4 + 0] = static_cast<std::uint8_t>(Channel(pixel, a.visual->red_mask));
      row[x * 4 + 1] = static_cast<std::uint8_t>(Channel(pixel, a.visual->green_mask));
      row[x * 4 + 2] = static_cast<std::uint8_t>(Channel(pixel, a.visual->blue_mask));
      row[x * 4 + 3] = 255;
    }
  }
  XDestroyImage(image);
  return out;
}

long DifferingPixels(const rt::RgbaImage& a, const rt::RgbaImage& b) {
  if (a.width != b.width || a.height != b.height) {
    // The whole area of `a`, but at least 1, so that a failed capture (an empty image) never
    // counts as a match.
    return std::max(1L, static_cast<long>(a.width) * a.height);
  }
  long differing = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      // Colours only: a window has no alpha.
      if (std::memcmp(a.At(x, y), b.At(x, y), 3) != 0) ++differing;
    }
  }
  return differing;
}

long WaitForPixels(Display* display, ::Window window, const rt::RgbaImage& expected,
                   std::chrono::milliseconds within) {
  auto deadline = Clock::now() + within;
  long differing = 0;
  // At least one capture is made; 0 is returned as soon as one matches exactly.
  do {
    differing = DifferingPixels(WindowPixels(display, window), expected);
    if (differing == 0) return 0;
    std::this_thread::sleep_for(50ms);
  } while (Clock::now() < deadline);
  return differing;
}

long WaitForLogoOn(Display* display, ::Window window, const rt::RgbaImage& without_logo,
                   std::chrono::milliseconds within) {
  auto deadline = Clock::now() + within;
  // A tenth of the area: 78643 pixels at 1024 x 768.
  long limit = static_cast<long>(without_logo.width) * without_logo.height / 10;
  long differing = 0;
  do {
    differing = DifferingPixels(WindowPixels(display, window), without_logo);
    // Zero means the logo is not there yet; the limit or more means the window shows something
    // else.
    if (differing > 0 && differing < limit) return differing;
    std::this_thread::sleep_for(50ms);
  } while (Clock::now() < deadline);
  return differing;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds within) {
  auto deadline = Clock::now() + within;
  do {
    // After the deadline, the condition is checked once more on the return below.
    if (condition()) return true;
    std::this_thread::sleep_for(100ms);
  } while (Clock::now() < deadline);
  return condition();
}

bool Shows(Display* display, ::Window window, const rt::RgbaImage& frame) {
  long differing = DifferingPixels(WindowPixels(display, window), frame);
  // Strictly under 5 % of the frame's area: under 15360 pixels at 640 x 480.
  return differing < static_cast<long>(frame.width) * frame.height / 20;
}

namespace {

// Runs the saver on the headless desktop, which is at least 1024 x 768. Full screen, the screen
// takes the requested size and the command is "/s". Otherwise a host window of that size is made
// and "/p" gets its handle. Each tick advances the clock by interval_s seconds: 2 ticks at 5 s are
// two advances of 5000 ms.
rt::RgbaImage Composed(int width, int height, bool full_screen, int ticks, int interval_s) {
  headless::HeadlessDesktop desktop(std::max(width, 1024), std::max(height, 768));
  // These settings are "0" and the interval; ComposedFrame's comment calls the first "logos off".
  desktop.settings[{"Rivo", "CHK_02", "Chk_1"}] = "0";
  desktop.settings[{"Rivo", "SEC_02", "Max"}] = std::to_string(interval_s);
  std::string command = "/s";
  if (full_screen) {
    desktop.screen.width_px = width;
    desktop.screen.height_px = height;
  } else {
    Hwnd host = desktop.CreateWindow("host", {0, 0, width, height});
    command = "/p " + std::to_string(host);
  }
  Program program(desktop, command);
  program.Run();
  for (int i = 0; i < ticks; ++i) desktop.Advance(static_cast<std::uint64_t>(interval_s) * 1000);
  return program.process.Frame(*program.api.frmSaver);
}

}  // namespace

rt::RgbaImage ComposedFrame(int width, int height, int ticks, int interval_s) {
  // 800 x 600 gets the full-screen frame; 799 x 600 gets the preview.
  return Composed(width, height, width >= 800 && height >= 600, ticks, interval_s);
}

rt::RgbaImage FullScreenFrame(int width, int height, int ticks, int interval_s) {
  return Composed(width, height, true, ticks, interval_s);
}

std::string LeftWithEnvironment(const std::string& name, const std::string& value) {
  std::vector<int> left;
  // Each check stores its list in `left`, so after WaitUntil it holds the last list seen.
  WaitUntil([&] { return (left = ProcessesWithEnvironment(name, value)).empty(); }, kPatience);
  return left.empty() ? "" : CommandLineOf(left[0]);
}

bool WaitForComposedFrame(Display* display, ::Window pane, XWindowAttributes& attributes) {
  return WaitUntil(
      [&] {
        // The expected frame is composed again on each check from the pane's current size, so that
        // a pane that a host still resizes is compared with the frame for that size.
        return XGetWindowAttributes(display, pane, &attributes) &&
               DifferingPixels(WindowPixels(display, pane),
                               ComposedFrame(attributes.width, attributes.height)) == 0;
      },
      kPatience);
}

}  // namespace rivo::testing
