// The split of a Windows command line into the program path and the arguments.
#include "platform/runtime/values/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace rivo::rt {
namespace {

struct Case {
  const char16_t* command_line;
  const char16_t* module_path;
  const char16_t* arguments;
};

TEST(WindowsCommandLine, KeepsWhatFollowsTheProgramPath) {
  const Case cases[] = {
      {uR"("C:\Program Files\Rivo\rivo.scr" /s)", uR"(C:\Program Files\Rivo\rivo.scr)", u"/s"},
      {uR"(C:\Windows\rivo.scr /p 1234)", uR"(C:\Windows\rivo.scr)", u"/p 1234"},
      {uR"("C:\rivo.scr"/c:5678)", uR"(C:\rivo.scr)", u"/c:5678"},  // no blank after a quote
      {u"rivo.scr   \t/a 42  ", uR"(C:\rivo.scr)", u"/a 42  "},     // blanks before go, after stay
      {uR"("C:\rivo.scr")", uR"(C:\rivo.scr)", u""},
      {u"rivo.scr", uR"(C:\rivo.scr)", u""},
      {u"", uR"(C:\rivo.scr)", u""},
      {uR"("C:\no closing quote /s)", uR"(C:\rivo.scr)", u""},
      {u"rivo.scr /c \u30c6\u30b9\u30c8", uR"(C:\rivo.scr)", u"/c \u30c6\u30b9\u30c8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArgumentsAfterProgramPath(c.command_line, c.module_path), c.arguments)
        << "case " << (&c - cases);
  }
}

TEST(WindowsCommandLine, AnUnquotedPathWithBlanksIsSkippedWholeWhenItIsTheProgramsOwn) {
  const char16_t* module = uR"(C:\Users\First Last\AppData\Local\Programs\Rivo\rivo.scr)";
  const Case cases[] = {
      // As the display settings start a saver whose path the installer wrote long.
      {uR"(C:\Users\First Last\AppData\Local\Programs\Rivo\rivo.scr /s)", module, u"/s"},
      {uR"(C:\Users\First Last\AppData\Local\Programs\Rivo\rivo.scr /p 66)", module, u"/p 66"},
      {uR"(C:\Users\First Last\AppData\Local\Programs\Rivo\rivo.scr)", module, u""},
      // The system reports the path in its own case; the command line has the launcher's.
      {uR"(c:\users\first last\appdata\local\programs\rivo\RIVO.SCR /c)", module, u"/c"},
      // The short form has no blank: the first blank ends it.
      {uR"(C:\Users\FIRSTL~1\AppData\Local\Programs\Rivo\rivo.scr /s)", module, u"/s"},
      // Not the program's path: split at the first blank, as before.
      {uR"(C:\Users\First Other\rivo.scr /s)", module, uR"(Other\rivo.scr /s)"},
      // The program's path only as the start of a longer name.
      {uR"(C:\Users\First Last\AppData\Local\Programs\Rivo\rivo.scrx /s)", module,
       uR"(Last\AppData\Local\Programs\Rivo\rivo.scrx /s)"},
      // No program path known.
      {uR"(C:\Users\First Last\rivo.scr /s)", u"", uR"(Last\rivo.scr /s)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArgumentsAfterProgramPath(c.command_line, c.module_path), c.arguments);
  }
}

}  // namespace
}  // namespace rivo::rt
