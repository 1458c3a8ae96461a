// rivo run by the real X screen-saver daemon (Debian's xscreensaver), as an unprivileged user with
// a home of the test's own, on a virtual screen of the test's own.

// GoogleTest comes before Xlib, whose macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <pwd.h>
#include <unistd.h>
// clang-format on

#include <filesystem>
#include <fstream>

#include "x_session.h"

namespace rivo::testing {
namespace {

using namespace std::chrono_literals;

// Processes by id and command line, for a message.
std::string Described(const std::vector<int>& pids) {
  std::string text;
  for (int pid : pids) text += "\n  " + std::to_string(pid) + " " + CommandLineOf(pid);
  return text.empty() ? "nothing" : text;
}

// A process that ended and waits for its parent to collect it.
bool IsZombie(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  auto close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

// The daemon refuses to run as root: it runs as nobody, with a throwaway home.
class Daemon : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& screen_options = {}) {
    screen_ = std::make_unique<VirtualScreen>(1024, 768, screen_options);
    char pattern[] = "/tmp/rivo-daemon-test-XXXXXX";
    home_ = mkdtemp(pattern);
    std::ofstream(home_ + "/.xscreensaver") << "mode: one\n"
                                               "selected: 0\n"
                                               "lock: False\n"
                                               "splash: False\n"
                                               "fade: False\n"
                                               "programs: \"Rivo\" " RIVO_PROGRAM " --root \\n\\\n";
    if (geteuid() == 0) {
      passwd* nobody = getpwnam("nobody");
      ASSERT_NE(nobody, nullptr);
      for (const std::string& path : {home_, home_ + "/.xscreensaver"}) {
        ASSERT_EQ(chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << path;
      }
    }
    daemon_ = AsDaemonUser({"xscreensaver", "-no-splash"});
    ASSERT_TRUE(WaitUntil([&] { return Command("-version") == 0; }, kPatience))
        << "the daemon does not answer: " << daemon_->Errors();
  }

  void TearDown() override {
    if (daemon_) {
      Command("-exit");
      if (!daemon_->WaitForExit(kPatience)) kill(daemon_->Pid(), SIGTERM);
      daemon_->WaitForExit(kPatience);
    }
    daemon_.reset();
    // No module is left running.
    if (screen_) {
      EXPECT_TRUE(WaitUntil([&] { return RivoProcesses(screen_->Name()).empty(); }, kPatience))
          << "still running: " << Described(RivoProcesses(screen_->Name()));
    }
    // Session helpers that the daemon's programs started with the throwaway home (with a session
    // bus, a settings program's accessibility bus and its message buses) outlive them, as they do
    // in a desktop session. The session was the test's, so they are ended with it.
    if (!home_.empty()) {
      std::vector<int> helpers = ProcessesWithEnvironment("HOME", home_);
      for (int pid : helpers) kill(pid, SIGTERM);
      auto left = [&] {
        std::erase_if(helpers, [](int pid) { return kill(pid, 0) != 0 || IsZombie(pid); });
        return helpers.empty();
      };
      if (!WaitUntil(left, 10s)) {
        for (int pid : helpers) kill(pid, SIGKILL);
      }
      EXPECT_TRUE(WaitUntil(left, 10s)) << "still running: " << Described(helpers);
    }
    screen_.reset();
    if (!home_.empty()) std::filesystem::remove_all(home_);
  }

  // A program of the daemon's, run as the daemon's user. runuser gives the user's own home; the
  // throwaway one is set again after it.
  std::unique_ptr<Process> AsDaemonUser(std::vector<std::string> argv) {
    if (geteuid() == 0) {
      argv.insert(argv.begin(), {"runuser", "-u", "nobody", "--", "env", "HOME=" + home_});
    }
    return std::make_unique<Process>(argv, Env());
  }

  std::map<std::string, std::string> Env() const {
    // No session bus: the settings program would otherwise start one for the test's display
    // (dbus-launch --autolaunch), which outlives it.
    return {{"DISPLAY", screen_->Name()},
            {"HOME", home_},
            {"XSCREENSAVER_WINDOW", ""},
            {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}};
  }

  int Command(const std::string& what) {
    Process command({"xscreensaver-command", what}, Env());
    return command.WaitForExit(kPatience).value_or(-1);
  }

  std::unique_ptr<VirtualScreen> screen_;
  std::string home_;
  std::unique_ptr<Process> daemon_;
};

TEST_F(Daemon, ActivateShowsTheSlideshowAndDeactivateEndsIt) {
  Start();
  ASSERT_EQ(Command("-activate"), 0);
  std::vector<int> modules;
  ASSERT_TRUE(
      WaitUntil([&] { return (modules = RivoProcesses(screen_->Name())).size() == 1; }, kPatience))
      << "modules: " << Described(modules) << "\n"
      << daemon_->Errors();
  int rivo = modules[0];
  EXPECT_EQ(CommandLineOf(rivo), std::string(RIVO_PROGRAM) + " --root");
  EXPECT_TRUE(EnvironmentOf(rivo, "XSCREENSAVER_WINDOW").starts_with("0x"));

  Display* x = screen_->Connection();
  rt::RgbaImage picture0 = ComposedFrame(1024, 768);
  EXPECT_TRUE(WaitUntil([&] { return Shows(x, screen_->Root(), picture0); }, kPatience))
      << "the first picture did not come";
  // ... with its logo on it.
  EXPECT_GT(DifferingPixels(WindowPixels(x, screen_->Root()), picture0), 0);
  // The next picture after the interval, 5 s by default.
  EXPECT_TRUE(
      WaitUntil([&] { return Shows(x, screen_->Root(), ComposedFrame(1024, 768, 1)); }, 20s))
      << "the second picture did not come";

  // The daemon ends its module with SIGTERM when it deactivates, and that ends rivo at once.
  ASSERT_EQ(Command("-deactivate"), 0);
  EXPECT_TRUE(WaitUntil([&] { return RivoProcesses(screen_->Name()).empty(); }, 1s))
      << "still running: " << Described(RivoProcesses(screen_->Name()));
}

TEST_F(Daemon, RunsOneModulePerScreen) {
  Start({"-screen", "1", "800x600x24"});
  ASSERT_EQ(Command("-activate"), 0);
  EXPECT_TRUE(WaitUntil([&] { return RivoProcesses(screen_->Name()).size() == 2; }, kPatience))
      << "modules: " << Described(RivoProcesses(screen_->Name()));
  Display* x = screen_->Connection();
  ASSERT_EQ(ScreenCount(x), 2);
  EXPECT_TRUE(
      WaitUntil([&] { return Shows(x, RootWindow(x, 0), ComposedFrame(1024, 768)); }, kPatience))
      << "screen 0 shows no slideshow";
  EXPECT_TRUE(
      WaitUntil([&] { return Shows(x, RootWindow(x, 1), ComposedFrame(800, 600)); }, kPatience))
      << "screen 1 shows no slideshow";
  ASSERT_EQ(Command("-deactivate"), 0);
  EXPECT_TRUE(WaitUntil([&] { return RivoProcesses(screen_->Name()).empty(); }, 1s))
      << "still running: " << Described(RivoProcesses(screen_->Name()));
}

TEST_F(Daemon, TheSettingsProgramsPreviewShowsThePreviewSlideshow) {
  Start();
  auto settings = AsDaemonUser({"xscreensaver-settings"});
  std::vector<int> modules;
  ASSERT_TRUE(WaitUntil([&] { return (modules = RivoProcesses(screen_->Name())).size() == 1; },
                        2 * kPatience))
      << "modules: " << Described(modules) << "\n"
      << settings->Errors();
  std::string command = CommandLineOf(modules[0]);
  std::string prefix = std::string(RIVO_PROGRAM) + " --root --window-id 0x";
  ASSERT_TRUE(command.starts_with(prefix)) << command;
  auto pane = static_cast<::Window>(std::stoul(command.substr(prefix.size()), nullptr, 16));

  Display* x = screen_->Connection();
  XWindowAttributes a{};
  EXPECT_TRUE(WaitForComposedFrame(x, pane, a)) << "the pane does not show the preview";
  EXPECT_LT(a.width, 800);  // a pane about 560 x 320: the preview, not the full-screen slideshow

  // Closed as by its window's close box.
  ::Window main = screen_->WaitForWindowTitled("XScreenSaver: Rivo Settings", kPatience);
  ASSERT_NE(main, 0u) << "no window titled \"XScreenSaver: Rivo Settings\"";
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = main;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, main, False, NoEventMask, &event);
  XSync(x, False);
  EXPECT_TRUE(settings->WaitForExit(kPatience).has_value())
      << "the settings program is still running";
  // Its pane went with it, and the module with the pane.
  EXPECT_TRUE(WaitUntil([&] { return RivoProcesses(screen_->Name()).empty(); }, 2s))
      << "still running: " << Described(RivoProcesses(screen_->Name()));
}

}  // namespace
}  // namespace rivo::testing
