// Command lines that show no saver window: the password-change switch and unknown switches, and
// the error a handle too large for 32 bits gives.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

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

// rivo.scr copied into folders of the test's own under the temporary folder, each inside the one
// before, and removed with them afterwards.
class CopiedSaver : public SaverTest {
 protected:
  void CopyInto(std::initializer_list<const wchar_t*> names) {
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder(temp);
    for (const wchar_t* name : names) {
      folder += (folders_.empty() ? L"" : L"\\") + std::wstring(name);
      CreateDirectoryW(folder.c_str(), nullptr);
      folders_.push_back(folder);
    }
    program_ = folder + L"\\rivo.scr";
    ASSERT_TRUE(CopyFileW(SaverPath().c_str(), program_.c_str(), FALSE));
  }
  void TearDown() override {
    SaverTest::TearDown();
    DeleteFileW(program_.c_str());
    for (auto f = folders_.rbegin(); f != folders_.rend(); ++f) RemoveDirectoryW(f->c_str());
  }

 public:
  std::vector<std::wstring> folders_;
  std::wstring program_;
};

// The program's path unquoted on the command line, with a blank in it, as when the display
// settings start a saver installed under a profile folder such as "First Last".
class PathWithABlank : public CopiedSaver {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    CopyInto({L"First Last"});
  }
};

TEST_F(PathWithABlank, UnquotedStillRunsTheModeItNames) {
  SaverProcess saver(program_, L"/s", SaverProcess::Path::kUnquoted);
  ExpectFullScreenUntilEscape(saver);
}

// The program's path unquoted in the other forms a launcher may spell it, the program named apart
// as the display settings name it: short folder names, relative, forward slashes, blanks before
// it, several blanks, short names throughout. Each runs the full-screen saver.
struct PathSpelling;

class SpeltPath : public CopiedSaver, public testing::WithParamInterface<PathSpelling> {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    CopyInto({L"Programs For Users", L"Rivo Saver"});
  }

 public:
  // A path's form in short names, which must differ from the long one.
  static std::wstring Short(const std::wstring& path) {
    wchar_t short_path[MAX_PATH] = L"";
    DWORD n = GetShortPathNameW(path.c_str(), short_path, MAX_PATH);
    EXPECT_TRUE(n > 0 && n < MAX_PATH && path != short_path) << "no short form";
    return short_path;
  }
  // The outer folder, which holds "Rivo Saver".
  const std::wstring& Outer() const { return folders_.front(); }
};

struct PathSpelling {
  const char* name;
  std::function<SaverProcess::Spelt(const SpeltPath&)> spell;
  friend void PrintTo(const PathSpelling& c, std::ostream* os) { *os << c.name; }
};

TEST_P(SpeltPath, RunsTheFullScreenSaver) {
  SaverProcess::Spelt spelt = GetParam().spell(*this);
  SaverProcess saver(program_, spelt);
  ExpectFullScreenUntilEscape(saver);
}

INSTANTIATE_TEST_SUITE_P(
    Unquoted, SpeltPath,
    testing::Values(
        PathSpelling{"ShortFoldersThenOneWithABlank",
                     [](const SpeltPath& fixture) {
                       return SaverProcess::Spelt{
                           SpeltPath::Short(fixture.Outer()) + L"\\Rivo Saver\\rivo.scr /s", {}};
                     }},
        PathSpelling{"Relative",
                     [](const SpeltPath& fixture) {
                       return SaverProcess::Spelt{L"Rivo Saver\\rivo.scr /s", fixture.Outer()};
                     }},
        PathSpelling{"ForwardSlashes",
                     [](const SpeltPath& fixture) {
                       std::wstring path = fixture.program_;
                       for (wchar_t& c : path) {
                         if (c == L'\\') c = L'/';
                       }
                       return SaverProcess::Spelt{path + L" /s", {}};
                     }},
        PathSpelling{"BlanksBefore",
                     [](const SpeltPath& fixture) {
                       return SaverProcess::Spelt{L"  \t" + fixture.program_ + L" /s", {}};
                     }},
        PathSpelling{"SeveralBlanks",
                     [](const SpeltPath& fixture) {
                       return SaverProcess::Spelt{fixture.program_ + L"  /s", {}};
                     }},
        PathSpelling{"ShortThroughout",
                     [](const SpeltPath& fixture) {
                       return SaverProcess::Spelt{SpeltPath::Short(fixture.program_) + L" /s", {}};
                     }}),
    ParamName());

class HandleOverflow : public SaverTest {};

TEST_F(HandleOverflow, ShowsTheOverflowErrorAndEnds) {
  SaverProcess saver(L"/a 99999999999");
  HWND box = saver.WaitForWindow(L"Rivo", kStartMs, L"#32770");
  ASSERT_NE(box, nullptr) << "no error message";
  std::wstring text = MessageBoxText(box);
  EXPECT_NE(text.find(L"Overflow"), std::wstring::npos)
      << "message: " << std::string(text.begin(), text.end());

  PressKey(VK_RETURN);
  ASSERT_TRUE(saver.WaitForExit(kEndMs)) << "the error message did not end the program";
  EXPECT_NE(saver.ExitCode(), 0u);
}

}  // namespace
}  // namespace rivo::e2e

namespace rivo::e2e {
namespace {

struct Spelling {
  const char* name;
  const wchar_t* arguments;
  bool dialog;  // the settings dialog rather than the full-screen saver
  friend void PrintTo(const Spelling& c, std::ostream* os) { *os << c.name; }
};

// The switch as the system and the display settings spell it.
class SwitchSpelling : public SaverTest, public testing::WithParamInterface<Spelling> {};

TEST_P(SwitchSpelling, ChoosesTheMode) {
  SaverProcess saver(GetParam().arguments);
  HWND window = saver.WaitForWindow(L"ScreenSaver", kStartMs);
  ASSERT_NE(window, nullptr) << "no window titled ScreenSaver";
  bool full_screen = (GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) == 0;
  EXPECT_EQ(full_screen, !GetParam().dialog)
      << (full_screen ? "the full-screen saver came up" : "the settings dialog came up");
  // A user presses a key once the window is there for them: active, and the saver's picture up.
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }, kStartMs))
      << "the window did not become the active one";
  if (full_screen) {
    EXPECT_EQ(PictureOnScreen(
                  WaitForScreen([](const Image& s) { return PictureOnScreen(s) == 0; }, kStartMs)),
              0);
  }
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(saver.WaitForExit(kEndMs)) << "rivo.scr kept running after Escape";
  EXPECT_EQ(saver.ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Command, SwitchSpelling,
                         testing::Values(Spelling{"UpperCaseS", L"/S", false},
                                         Spelling{"DashS", L"-s", false},
                                         // One character however many bytes it takes.
                                         Spelling{"TypographicDashS", L"\u2013s", false},
                                         Spelling{"AccentedLetterC", L"\u00e9c", true},
                                         Spelling{"SlashOnly", L"/", true},
                                         Spelling{"ConfigureWithParentWindow", L"/c:1234", true},
                                         Spelling{"DashC", L"-C", true}),
                         ParamName());

}  // namespace
}  // namespace rivo::e2e
