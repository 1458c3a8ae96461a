#include "platform/win32/command_line.h"

#include <gtest/gtest.h>

namespace rivo::win32 {
namespace {

TEST(CommandLine, KeepsWhatFollowsTheProgramPath) {
  struct Case {
    const wchar_t* command_line;
    const char* expected;
  };
  const Case cases[] = {
      {LR"("C:\Program Files\Rivo\rivo.scr" /s)", "/s"},
      {LR"(C:\Windows\rivo.scr /p 1234)", "/p 1234"},
      {LR"("C:\rivo.scr"/c:5678)", "/c:5678"},  // no blank after a quoted path
      {LR"(rivo.scr   	/a 42  )", "/a 42  "},  // blanks before go, blanks after stay
      {LR"("C:\rivo.scr")", ""},
      {LR"(rivo.scr)", ""},
      {L"", ""},
      {LR"("C:\no closing quote /s)", ""},
      {L"rivo.scr /c \u30c6\u30b9\u30c8", "/c \xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88"},  // as UTF-8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArgumentsAfterProgramPath(c.command_line), c.expected);
  }
}

}  // namespace
}  // namespace rivo::win32
