#pragma once

// What the X11 tests drive: a virtual screen of their own (Xvfb on a free display), the rivo
// program started on it as the daemon or a user would, and the pixels of a window.

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/images/rgba_image.h"

namespace rivo::testing {

// How long a test waits for something to appear or to end where no promise is being measured:
// well above what a loaded machine needs, so that only a real fault runs it out.
inline constexpr std::chrono::seconds kPatience{30};

// An Xvfb server on the first free display, stopped when this goes. `options` are extra server
// options, such as "-extension MIT-SHM"; `depth` is the screen's bits per pixel.
class VirtualScreen {
 public:
  explicit VirtualScreen(int width = 1024, int height = 768,
                         const std::vector<std::string>& options = {}, int depth = 24);
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  const std::string& Name() const { return name_; }  // ":N"
  Display* Connection() const { return display_; }   // the tests' own client
  ::Window Root() const { return DefaultRootWindow(display_); }

  // A mapped window of the tests' client, as the daemon or a settings program makes one.
  ::Window MakeWindow(int width, int height);
  // The top-level window titled `title`, once it is mapped; 0 if none shows within the time.
  ::Window WaitForWindowTitled(const std::string& title, std::chrono::milliseconds within);

 private:
  int pid_ = -1;
  std::string name_;
  Display* display_ = nullptr;
};

// A program started with arguments and changes to its environment (an empty value unsets the
// variable). Ended with SIGKILL if still running when this goes. With `own_group` it leads a
// process group of its own, and everything still in that group is killed with it: a host and
// the helpers it starts.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          bool own_group = false);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  int Pid() const { return pid_; }
  // The exit status once the program ended within the time; nullopt while it runs (or when it
  // ended by a signal: -signal).
  std::optional<int> WaitForExit(std::chrono::milliseconds within);
  bool Running();
  // What the program wrote to standard error so far (all of it once it ended).
  std::string Errors();
  // Sends `signal` to every process of the program's own group.
  void SignalGroup(int signal);

 private:
  int pid_ = -1;
  bool own_group_ = false;
  int stderr_fd_ = -1;
  std::string errors_;
  std::optional<int> status_;
};

// The rivo program of this build.
class Rivo : public Process {
 public:
  Rivo(const std::vector<std::string>& args, const std::map<std::string, std::string>& env);
};

// The ids of the running processes of the rivo program of this build on this display (":N"):
// other tests run theirs on displays of their own at the same time.
std::vector<int> RivoProcesses(const std::string& display);
// The same for the program at `path` (as the process sees it, inside its mount namespace).
std::vector<int> ProgramProcesses(const std::string& path, const std::string& display);
// The ids of the running processes whose environment has NAME=VALUE.
std::vector<int> ProcessesWithEnvironment(const std::string& name, const std::string& value);
// Waits until no process has NAME=VALUE in its environment. Returns the command line of one
// still running at the end, or nothing.
std::string LeftWithEnvironment(const std::string& name, const std::string& value);
// A process's environment variable, empty when it is not set or the process is gone.
std::string EnvironmentOf(int pid, const std::string& name);
// A process's command line, its arguments separated by blanks.
std::string CommandLineOf(int pid);

// The window's pixels as R, G, B, A (alpha 255) from XGetImage, in the colours its colormap
// shows them.
rt::RgbaImage WindowPixels(Display* display, ::Window window);
// How many pixels of the two images differ; every pixel when the sizes differ.
long DifferingPixels(const rt::RgbaImage& a, const rt::RgbaImage& b);
// Waits until the window shows exactly `expected`; returns the differing pixels at the end.
long WaitForPixels(Display* display, ::Window window, const rt::RgbaImage& expected,
                   std::chrono::milliseconds within);
// Waits until the window shows `without_logo` with a logo on it: some pixels differ, but fewer
// than a tenth of them. Returns the differing pixels at the end.
long WaitForLogoOn(Display* display, ::Window window, const rt::RgbaImage& without_logo,
                   std::chrono::milliseconds within);

// Whether `condition` holds within the time; it is checked every 100 ms and once at the end.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds within);
// The window shows this slideshow frame, but for a logo: fewer than 5 % of its pixels differ.
bool Shows(Display* display, ::Window window, const rt::RgbaImage& frame);

// Waits until a preview pane shows the frame composed for the size it settles into (a host may
// still be sizing it; rivo lays the slideshow out again each time). `attributes` ends as the
// pane's last.
bool WaitForComposedFrame(Display* display, ::Window pane, XWindowAttributes& attributes);

// The frame the saver composes for a window of this size, as the headless desktop renders it:
// the full-screen slideshow from 800 x 600 on, the preview below; logos off; after `ticks` ticks
// at `interval_s`.
rt::RgbaImage ComposedFrame(int width, int height, int ticks = 0, int interval_s = 5);
// The full-screen slideshow's frame on a screen of this size, however small: what the Wayland
// overlay shows on every output.
rt::RgbaImage FullScreenFrame(int width, int height, int ticks = 0, int interval_s = 5);

}  // namespace rivo::testing
