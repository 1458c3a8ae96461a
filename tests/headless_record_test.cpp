// The headless desktop's record of what a program did stays bounded: a program that never stops
// calling ends with a message instead of taking the machine's memory.

#include <gtest/gtest.h>

#include "platform/headless/headless_desktop.h"
#include "platform/headless/headless_process.h"

namespace rivo::testing {
namespace {

TEST(HeadlessRecordDeathTest, AProgramThatNeverStopsCallingEndsWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  headless::HeadlessDesktop desktop;
  headless::HeadlessProcess process(desktop, "/s");
  // Ten times the record's bound: a loop that would run for ever as far as the test can tell.
  EXPECT_DEATH(
      {
        for (int i = 0; i < 1000000; ++i) process.ShowCursor(kCursorHide);
      },
      "a loop that never ends");
}

}  // namespace
}  // namespace rivo::testing
