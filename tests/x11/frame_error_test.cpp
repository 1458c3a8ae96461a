// rivo on a real X server meeting a picture that does not decode while it draws the window: the
// runtime's error handler ends it, with the runtime's message and status 1.

#include <gtest/gtest.h>

#include "x_session.h"

namespace rivo::testing {
namespace {

using namespace std::chrono_literals;

TEST(RivoWithAPictureThatDoesNotDecode, EndsThroughTheRuntimesErrorHandler) {
  VirtualScreen screen(1024, 768);
  Rivo rivo({"--root", "--no-logo"}, {{"DISPLAY", screen.Name()},
                                      {"XSCREENSAVER_WINDOW", ""},
                                      {"XDG_CONFIG_HOME", "/nonexistent"},
                                      {"LD_PRELOAD", RIVO_JPEG_FAILS}});
  std::optional<int> status = rivo.WaitForExit(kPatience);
  ASSERT_TRUE(status.has_value()) << "still running; it wrote: " << rivo.Errors();
  EXPECT_EQ(*status, 1);
  EXPECT_EQ(rivo.Errors(), "rivo: error 481: Invalid picture\n");
}

}  // namespace
}  // namespace rivo::testing
