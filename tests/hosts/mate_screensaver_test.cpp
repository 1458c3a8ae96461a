// rivo as a theme of MATE's screen saver (Debian's mate-screensaver), run as a new user would
// run it: a throwaway home and XDG folders, a session bus of its own, a virtual screen of its own,
// and rivo as the package installs it.

// GoogleTest comes before Xlib, whose macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>
// clang-format on

#include <filesystem>
#include <fstream>
#include <memory>

#include "../x11/x_session.h"
#include "installed_rivo.h"

namespace rivo::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Where MATE runs the theme from: inside the session's mount namespace, the installed folder.
const std::string kThemeProgram = "/usr/libexec/xscreensaver/rivo";

class MateScreenSaver : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = std::make_unique<VirtualScreen>(1024, 768);
    rivo_ = std::make_unique<InstalledRivo>();
  }

  // A private mount namespace takes a root user: anyone else runs the session as root of a user
  // namespace of its own, and talks to its bus from another such namespace, where the bus
  // recognises the same user.
  static std::vector<std::string> AsSessionUser(std::vector<std::string> argv) {
    if (geteuid() != 0) argv.insert(argv.begin(), {"unshare", "--map-root-user"});
    return argv;
  }

  // Runs `command` in a session of the test's own (see mate_session), and waits for its bus.
  void StartSession(const std::vector<std::string>& command) {
    std::map<std::string, std::string> env = rivo_->Environment(screen_->Name());
    env["XDG_CURRENT_DESKTOP"] = "MATE";
    std::vector<std::string> argv =
        AsSessionUser({"unshare", "--mount", "--propagation", "private"});
    argv.insert(argv.end(), {RIVO_MATE_SESSION, rivo_->ProgramFolder(), rivo_->Scratch("bus")});
    argv.insert(argv.end(), command.begin(), command.end());
    session_ = std::make_unique<Process>(argv, env, /*own_group=*/true);
    ASSERT_TRUE(
        WaitUntil([&] { return std::filesystem::exists(rivo_->Scratch("bus")); }, kPatience))
        << "no session bus: " << session_->Errors();
    std::getline(std::ifstream(rivo_->Scratch("bus")), bus_);
  }

  // Starts the screen saver and waits until it has its name on the bus. The name's owner is asked
  // for, which starts nothing: a command to the name would have the bus start a second one.
  void StartScreenSaver() {
    StartSession({"mate-screensaver", "--no-daemon"});
    screen_saver_ = true;
    ASSERT_TRUE(WaitUntil(
        [&] {
          return OnBus({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                        "/org/freedesktop/DBus", "org.freedesktop.DBus.GetNameOwner",
                        "string:org.mate.ScreenSaver"}) == 0;
        },
        kPatience))
        << "mate-screensaver is not on the bus: " << session_->Errors();
  }

  int Command(const std::string& what) { return OnBus({"mate-screensaver-command", what}); }

  // Runs a client of the session's bus; its exit status.
  int OnBus(const std::vector<std::string>& argv) {
    std::map<std::string, std::string> env = rivo_->Environment(screen_->Name());
    env["DBUS_SESSION_BUS_ADDRESS"] = bus_;
    Process client(AsSessionUser(argv), env);
    return client.WaitForExit(kPatience).value_or(-1);
  }

  std::vector<int> Themes() { return ProgramProcesses(kThemeProgram, screen_->Name()); }

  // The one theme process MATE started, once it runs.
  int WaitForTheme() {
    std::vector<int> themes;
    EXPECT_TRUE(WaitUntil([&] { return (themes = Themes()).size() == 1; }, kPatience))
        << themes.size() << " theme processes; the session says: " << session_->Errors();
    return themes.size() == 1 ? themes[0] : -1;
  }

  void TearDown() override {
    if (session_) {
      // MATE's way to end: the theme goes with it, and the bus with the session.
      if (screen_saver_ && session_->Running()) Command("--exit");
      session_->WaitForExit(kPatience);
      // What the bus started (the settings service and the like) stays in the session's group.
      session_->SignalGroup(SIGTERM);
      if (screen_) {
        std::vector<int> left;
        EXPECT_TRUE(WaitUntil([&] { return (left = Themes()).empty(); }, kPatience))
            << left.size() << " theme processes still run";
      }
      session_.reset();  // kills what is still in the group
    }
    // Nothing of the test is left: everything it started had the throwaway home.
    if (rivo_) {
      std::string left = LeftWithEnvironment("HOME", rivo_->Home());
      EXPECT_TRUE(left.empty()) << "still running: " << left;
    }
    rivo_.reset();
    screen_.reset();
  }

  std::unique_ptr<VirtualScreen> screen_;
  std::unique_ptr<InstalledRivo> rivo_;
  std::unique_ptr<Process> session_;
  std::string bus_;
  bool screen_saver_ = false;
};

TEST_F(MateScreenSaver, ActivateShowsTheSlideshowAndDeactivateEndsIt) {
  StartScreenSaver();
  ASSERT_EQ(Command("--activate"), 0);
  int theme = WaitForTheme();
  ASSERT_GT(theme, 0);
  // The theme file's command line, and MATE's window in hex.
  EXPECT_EQ(CommandLineOf(theme), kThemeProgram + " --root");
  EXPECT_TRUE(EnvironmentOf(theme, "XSCREENSAVER_WINDOW").starts_with("0x"));

  Display* x = screen_->Connection();
  EXPECT_TRUE(
      WaitUntil([&] { return Shows(x, screen_->Root(), ComposedFrame(1024, 768)); }, kPatience));

  auto asked = Clock::now();
  ASSERT_EQ(Command("--deactivate"), 0);
  std::vector<int> left;
  auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(2s - (Clock::now() - asked));
  EXPECT_TRUE(WaitUntil([&] { return (left = Themes()).empty(); }, rest))
      << "rivo " << left[0] << " still runs 2 s after --deactivate";
}

// MATE leaves XDG_CONFIG_HOME out of the theme's environment: the settings come from
// ~/.config/rivo/settings.ini.
TEST_F(MateScreenSaver, TheSettingsComeFromTheHomeConfigFolder) {
  InstalledRivo::WriteSettings(rivo_->Home() + "/.config", "[SEC_02]\nMax=2\n");
  InstalledRivo::WriteSettings(rivo_->ConfigFolder(), "[SEC_02]\nMax=60\n");
  StartScreenSaver();
  ASSERT_EQ(Command("--activate"), 0);
  int theme = WaitForTheme();
  ASSERT_GT(theme, 0);
  EXPECT_EQ(EnvironmentOf(theme, "XDG_CONFIG_HOME"), "");

  Display* x = screen_->Connection();
  EXPECT_TRUE(
      WaitUntil([&] { return Shows(x, screen_->Root(), ComposedFrame(1024, 768)); }, kPatience));
  // The next picture after 2 s, not 60.
  EXPECT_TRUE(WaitUntil([&] { return Shows(x, screen_->Root(), ComposedFrame(1024, 768, 1, 2)); },
                        kPatience));
}

TEST_F(MateScreenSaver, ThePreferencesPreviewShowsThePreviewSlideshow) {
  StartSession({"mate-screensaver-preferences"});
  int theme = WaitForTheme();
  ASSERT_GT(theme, 0);
  EXPECT_EQ(CommandLineOf(theme), kThemeProgram + " --root");
  std::string window = EnvironmentOf(theme, "XSCREENSAVER_WINDOW");
  ASSERT_TRUE(window.starts_with("0x")) << window;
  auto pane = static_cast<::Window>(std::stoul(window, nullptr, 16));

  Display* x = screen_->Connection();
  XWindowAttributes a{};
  EXPECT_TRUE(WaitForComposedFrame(x, pane, a))
      << "the pane (" << a.width << " x " << a.height << ") does not show the preview";
  EXPECT_LT(a.width, 800);  // the preview, not the full-screen slideshow

  // Closed as by its window's close box: the preview ends with it.
  ::Window main = screen_->WaitForWindowTitled("Screensaver Preferences", kPatience);
  ASSERT_NE(main, 0u);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = main;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, main, False, NoEventMask, &event);
  XSync(x, False);
  EXPECT_TRUE(session_->WaitForExit(kPatience).has_value()) << "the preferences still run";
  EXPECT_TRUE(WaitUntil([&] { return Themes().empty(); }, 2s));
}

}  // namespace
}  // namespace rivo::testing
