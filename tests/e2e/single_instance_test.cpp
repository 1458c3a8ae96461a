// A second copy started while the saver or the settings dialog is up does nothing and ends.
#include <string>

#include "saver_test.h"
#include "test_windows.h"

namespace rivo::e2e {
namespace {

std::wstring HandleText(HWND window) {
  return std::to_wstring(reinterpret_cast<std::intptr_t>(window));
}

class SecondCopy : public SaverTest {
 protected:
  // Starts copies with every kind of command line next to `first` and checks that each ends at
  // once without a window of its own, leaving `first` as it was. The preview's host is made
  // before `first`: a window that came up over the saver would end it.
  void ExpectEverySecondCopyEnds(const SaverProcess& first, const PreviewHost& host) {
    const std::wstring commands[] = {L"/s",
                                     L"/S",
                                     L"/c",
                                     L"",
                                     L"/p " + HandleText(host.Host()),
                                     L"/a",
                                     L"/a " + HandleText(host.Host())};
    for (const std::wstring& command : commands) {
      SCOPED_TRACE(testing::Message()
                   << "second copy with \"" << std::string(command.begin(), command.end()) << "\"");
      SaverProcess second(command);
      EXPECT_TRUE(second.WaitForExit(kEndMs)) << "the second copy kept running";
      EXPECT_EQ(second.ExitCode(), 0u);
      EXPECT_EQ(TopLevelWindowsTitled(L"ScreenSaver").size(), 1u);
      EXPECT_TRUE(host.Children().empty()) << "the second copy showed a preview";
      EXPECT_TRUE(first.Running());
    }
  }
};

TEST_F(SecondCopy, EndsAtOnceWhileTheSaverIsUp) {
  PreviewHost host;
  auto first = StartFullScreen();
  ExpectEverySecondCopyEnds(*first, host);
  EXPECT_FALSE(CursorShowing()) << "the first saver's cursor state changed";
  EXPECT_TRUE(SaverRunningFlag());

  PressKey(VK_SPACE);
  ExpectEndedCleanly(*first);
}

TEST_F(SecondCopy, EndsAtOnceWhileTheSettingsDialogIsUp) {
  PreviewHost host;
  SaverProcess first(L"/c");
  HWND dialog = first.WaitForWindow(L"ScreenSaver", kStartMs);
  ASSERT_NE(dialog, nullptr);
  ExpectEverySecondCopyEnds(first, host);

  PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(first.WaitForExit(kEndMs)) << "the first copy kept running";
  EXPECT_FALSE(interval_.Exists());
}

}  // namespace
}  // namespace rivo::e2e
