// Command lines that show no saver window: the password-change switch and unknown switches, and
// the error a handle too large for 32 bits gives.
#include <string>

#include "saver_test.h"
#include "test_windows.h"

namespace rivo::e2e {
namespace {

struct Command {
  const char* name;
  std::function<std::wstring()> arguments;

  friend void PrintTo(const Command& c, std::ostream* os) { *os << c.name; }
};

class EndsWithoutAWindow : public SaverTest, public testing::WithParamInterface<Command> {};

TEST_P(EndsWithoutAWindow, CommandLine) {
  PreviewHost owner;  // a window of the test's to pass as a handle
  std::wstring arguments = GetParam().arguments();
  size_t at = arguments.find(L"%HOST%");
  if (at != std::wstring::npos) {
    arguments.replace(at, 6, std::to_wstring(reinterpret_cast<std::intptr_t>(owner.Host())));
  }
  SaverProcess saver(arguments);
  EXPECT_TRUE(saver.WaitForExit(kEndMs)) << "rivo.scr kept running";
  EXPECT_EQ(saver.ExitCode(), 0u);
  EXPECT_TRUE(TopLevelWindowsTitled(L"ScreenSaver").empty());
  EXPECT_TRUE(TopLevelWindowsTitled(L"Rivo").empty()) << "an error was shown";
}

INSTANTIATE_TEST_SUITE_P(
    Switch, EndsWithoutAWindow,
    testing::Values(Command{"PasswordChangeWithAHandle", [] { return std::wstring(L"/a %HOST%"); }},
                    Command{"PasswordChangeWithoutAHandle", [] { return std::wstring(L"/a"); }},
                    Command{"PasswordChangeWithText", [] { return std::wstring(L"/a abc"); }},
                    Command{"Unknown", [] { return std::wstring(L"/x"); }}),
    ParamName());

class HandleOverflow : public SaverTest {};

TEST_F(HandleOverflow, ShowsTheOverflowErrorAndEnds) {
  SaverProcess saver(L"/a 99999999999");
  HWND box = saver.WaitForWindow(L"Rivo", kStartMs, L"#32770");
  ASSERT_NE(box, nullptr) << "no error message";
  wchar_t text[256] = L"";
  GetDlgItemTextW(box, 0xFFFF, text, 256);
  EXPECT_NE(std::wstring(text).find(L"Overflow"), std::wstring::npos)
      << "message: " << std::string(text, text + wcslen(text));

  PressKey(VK_RETURN);
  ASSERT_TRUE(saver.WaitForExit(kEndMs)) << "the error message did not end the program";
  EXPECT_NE(saver.ExitCode(), 0u);
}

}  // namespace
}  // namespace rivo::e2e
