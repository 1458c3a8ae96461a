// rivo as the saver of xsecurelock (Debian's xsecurelock), named by XSECURELOCK_SAVER as a user
// sets it, on a virtual screen of its own, with a throwaway home and rivo as the package installs
// it.

// GoogleTest comes before Xlib, whose macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <signal.h>
// clang-format on

#include <memory>

#include "../x11/x_session.h"
#include "installed_rivo.h"

namespace rivo::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class Xsecurelock : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = std::make_unique<VirtualScreen>(1024, 768);
    rivo_ = std::make_unique<InstalledRivo>();
    // Two seconds between pictures, from the settings file: xsecurelock passes only -root.
    InstalledRivo::WriteSettings(rivo_->ConfigFolder(), "[SEC_02]\nMax=2\n");
    std::map<std::string, std::string> env = rivo_->Environment(screen_->Name());
    env["XSECURELOCK_SAVER"] = rivo_->Program();
    // The screen stays on however long the test looks at it.
    env["XSECURELOCK_BLANK_TIMEOUT"] = "-1";
    locker_ = std::make_unique<Process>(std::vector<std::string>{"xsecurelock"}, env,
                                        /*own_group=*/true);
  }

  std::vector<int> Savers() { return ProgramProcesses(rivo_->Program(), screen_->Name()); }

  // The one saver process xsecurelock started, once it runs.
  int WaitForSaver() {
    std::vector<int> savers;
    EXPECT_TRUE(WaitUntil([&] { return (savers = Savers()).size() == 1; }, kPatience))
        << savers.size() << " saver processes; xsecurelock says: " << locker_->Errors();
    return savers.size() == 1 ? savers[0] : -1;
  }

  bool ShowsPicture(int ticks) {
    return Shows(screen_->Connection(), screen_->Root(), ComposedFrame(1024, 768, ticks, 2));
  }

  void TearDown() override {
    if (locker_ && locker_->Running()) {
      kill(locker_->Pid(), SIGTERM);
      locker_->WaitForExit(kPatience);
    }
    // xsecurelock puts each saver into a process group of its own: a saver left behind is ended
    // by its id.
    if (screen_ && rivo_) {
      std::vector<int> left;
      EXPECT_TRUE(WaitUntil([&] { return (left = Savers()).empty(); }, kPatience))
          << left.size() << " savers still run";
      for (int pid : left) kill(pid, SIGKILL);
    }
    locker_.reset();  // kills what is still in its group
    if (rivo_) {
      std::string left = LeftWithEnvironment("HOME", rivo_->Home());
      EXPECT_TRUE(left.empty()) << "still running: " << left;
    }
    rivo_.reset();
    screen_.reset();
  }

  std::unique_ptr<VirtualScreen> screen_;
  std::unique_ptr<InstalledRivo> rivo_;
  std::unique_ptr<Process> locker_;
};

TEST_F(Xsecurelock, ShowsTheSlideshowAndSigtermEndsIt) {
  int saver = WaitForSaver();
  ASSERT_GT(saver, 0);
  // xsecurelock's command line, and its window in decimal.
  EXPECT_EQ(CommandLineOf(saver), rivo_->Program() + " -root");
  std::string window = EnvironmentOf(saver, "XSCREENSAVER_WINDOW");
  EXPECT_EQ(window.find_first_not_of("0123456789"), std::string::npos) << window;

  EXPECT_TRUE(WaitUntil([&] { return ShowsPicture(0); }, kPatience)) << "picture 0 did not come";
  EXPECT_TRUE(WaitUntil([&] { return ShowsPicture(1); }, kPatience)) << "picture 1 did not come";

  auto sent = Clock::now();
  kill(locker_->Pid(), SIGTERM);
  std::vector<int> left;
  auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(2s - (Clock::now() - sent));
  EXPECT_TRUE(WaitUntil([&] { return (left = Savers()).empty(); }, rest))
      << "rivo " << left[0] << " still runs 2 s after SIGTERM to xsecurelock";
  EXPECT_TRUE(locker_->WaitForExit(kPatience).has_value()) << "xsecurelock still runs";
}

// xsecurelock resets its saver with SIGUSR1 (when the password prompt closes, with its option for
// that on): the same rivo starts the slideshow again from picture 0 and goes on.
TEST_F(Xsecurelock, SigusrOneStartsTheSlideshowAgain) {
  int saver = WaitForSaver();
  ASSERT_GT(saver, 0);
  ASSERT_TRUE(WaitUntil([&] { return ShowsPicture(1); }, kPatience)) << "picture 1 did not come";

  kill(saver, SIGUSR1);
  EXPECT_TRUE(WaitUntil([&] { return ShowsPicture(0); }, 5s)) << "picture 0 does not show again";
  EXPECT_TRUE(WaitUntil([&] { return ShowsPicture(1); }, kPatience)) << "the slideshow stopped";
  EXPECT_EQ(Savers(), std::vector<int>{saver}) << "rivo did not live through SIGUSR1";
}

}  // namespace
}  // namespace rivo::testing
