// rivo's shared-memory segments go with it, however it ends: also when it is killed at the moment
// it has made a segment and the display is about to attach it, at the first frame and after a
// change of width. A preloaded library kills it exactly there.

// GoogleTest comes before Xlib, whose macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <signal.h>
#include <sys/shm.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "x_session.h"

namespace rivo::testing {
namespace {

using namespace std::chrono_literals;

// The System V shared-memory segments that process `pid` made and that still exist.
std::vector<int> SegmentsMadeBy(int pid) {
  std::ifstream table("/proc/sysvipc/shm");
  std::vector<int> ids;
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    long key = 0, size = 0;
    int id = 0, perms = 0, creator = 0;
    if (fields >> key >> id >> perms >> size >> creator && creator == pid) ids.push_back(id);
  }
  return ids;
}

struct EndCase {
  const char* name;
  int attach;         // the attach at which rivo is killed
  bool change_width;  // the window gets another width after the first frame
};

void PrintTo(const EndCase& c, std::ostream* out) {
  *out << c.name;
}

class KilledAtTheAttach : public ::testing::TestWithParam<EndCase> {};

TEST_P(KilledAtTheAttach, LeavesNoSegmentBehind) {
  const EndCase& c = GetParam();
  VirtualScreen screen(1024, 768);
  ::Window host = screen.MakeWindow(900, 700);
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", host);
  Rivo rivo({"--window-id", id, "--no-logo"},
            {{"DISPLAY", screen.Name()},
             {"XSCREENSAVER_WINDOW", ""},
             {"XDG_CONFIG_HOME", "/nonexistent"},
             {"LD_PRELOAD", END_AT_SHM_ATTACH},
             {"END_AT_SHM_ATTACH_COUNT", std::to_string(c.attach)}});
  if (c.change_width) {
    ASSERT_EQ(WaitForPixels(screen.Connection(), host, ComposedFrame(900, 700), 20s), 0)
        << rivo.Errors();
    XResizeWindow(screen.Connection(), host, 1000, 700);
    XSync(screen.Connection(), False);
  }
  ASSERT_EQ(rivo.WaitForExit(20s), -SIGKILL) << "rivo never asked for the attach";
  std::vector<int> left = SegmentsMadeBy(rivo.Pid());
  for (int segment : left) shmctl(segment, IPC_RMID, nullptr);  // not left on the machine either
  EXPECT_TRUE(left.empty()) << left.size() << " segment(s) of the killed rivo remain";
}

INSTANTIATE_TEST_SUITE_P(X11, KilledAtTheAttach,
                         ::testing::Values(EndCase{"AtTheFirstFrame", 1, false},
                                           EndCase{"AfterAWidthChange", 2, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace rivo::testing
