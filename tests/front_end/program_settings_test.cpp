// The Linux program's settings: the command line over a hand-edited settings file, and what is
// said about a file or a value that cannot be used.

#include "platform/front_end/program_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace rivo::front_end {
namespace {

// Makes a fresh directory from the mkdtemp pattern, and removes it with everything in it when the
// object goes. Every test therefore gets its own settings path, and nothing is left behind.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    char pattern[] = "/tmp/rivo-settings-test-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TemporaryDirectory() { std::filesystem::remove_all(path_); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The text is written byte for byte, with no newline translation, so byte order marks and "\r"
// reach the reader unchanged.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Reads the whole file as raw bytes, so the tests can compare it exactly after a write.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct FileCase {
  const char* name;
  // Puts the settings file at the path, or leaves it missing.
  std::function<void(const std::string& path)> make;
  // An empty optional means the saver finds no value and falls back to its default.
  std::optional<std::string> interval;  // what the saver reads as SEC_02/Max
  std::optional<std::string> logo;      // and as CHK_02/Chk_1
  std::string warning;                  // after the path; empty when none is said
};

// The text is captured by value, so the lambda still holds it when the case runs, long after the
// argument has gone.
std::function<void(const std::string&)> Text(std::string text) {
  return [text](const std::string& path) { WriteFile(path, text); };
}

class SettingsFiles : public ::testing::TestWithParam<FileCase> {};

// Each case builds its file in a new directory and reads it with no command-line options. At most
// one warning may be said, and it must begin with the file's path.
TEST_P(SettingsFiles, GiveTheirValuesOrSayOnceWhyNot) {
  const FileCase& c = GetParam();
  TemporaryDirectory dir;
  std::string path = dir.Path() + "/settings.ini";
  if (c.make) c.make(path);
  ProgramSettings settings(Options{}, SettingsFile(path));
  EXPECT_EQ(settings.Read("SEC_02", "Max"), c.interval);
  EXPECT_EQ(settings.Read("CHK_02", "Chk_1"), c.logo);
  std::vector<std::string> expected;
  if (!c.warning.empty()) expected.push_back(path + c.warning);
  EXPECT_EQ(settings.Warnings(), expected);
}

// A valid logo value added after each bad interval shows that refusing the interval leaves the
// rest of the file in use: logo still reads "0".
const std::string kGood = "[CHK_02]\nChk_1=0\n";

std::string Interval(const std::string& value) {
  return ": [SEC_02] Max=" + value + " is not whole seconds from 2 to 60; the default, 5, is used";
}

std::string Logo(const std::string& value) {
  return ": [CHK_02] Chk_1=" + value + " is not 0, 1 or 2; the default, 1, is used";
}

// The size limit is exact. "[SEC_02]\nMax=8\n" is 15 bytes, so AtTheLimit is 15 + 65536 - 15 =
// 65536 bytes and is read. TooLong is 15 + 65536 bytes and is refused as a whole. Names match in
// any case, blanks and "\r" around them are dropped, one leading byte order mark is skipped, and
// the first of two values wins.
INSTANTIATE_TEST_SUITE_P(
    FrontEnd, SettingsFiles,
    ::testing::Values(
        FileCase{"Missing", nullptr, {}, {}, ""},
        FileCase{"Good", Text("[SEC_02]\nMax=8\n\n[CHK_02]\nChk_1=0\n"), "8", "0", ""},
        FileCase{"Bounds", Text("[SEC_02]\nMax=60\n[CHK_02]\nChk_1=2\n"), "60", "2", ""},
        FileCase{"NamesInAnyCaseAndBlanks", Text("[sec_02]\n  max = 2 \r\n"), "2", {}, ""},
        FileCase{"ByteOrderMark", Text("\xEF\xBB\xBF[SEC_02]\nMax=8\n"), "8", {}, ""},
        FileCase{"FirstOfTwiceGiven", Text("[SEC_02]\nMax=9\nMax=7\n"), "9", {}, ""},
        FileCase{"IntervalZero", Text("[SEC_02]\nMax=0\n" + kGood), {}, "0", Interval("0")},
        FileCase{"IntervalNegative", Text("[SEC_02]\nMax=-5\n" + kGood), {}, "0", Interval("-5")},
        FileCase{"IntervalOne", Text("[SEC_02]\nMax=1\n" + kGood), {}, "0", Interval("1")},
        FileCase{"IntervalSixtyOne", Text("[SEC_02]\nMax=61\n" + kGood), {}, "0", Interval("61")},
        FileCase{
            "IntervalHuge", Text("[SEC_02]\nMax=3000000\n" + kGood), {}, "0", Interval("3000000")},
        FileCase{
            "IntervalNoNumber", Text("[SEC_02]\nMax=five\n" + kGood), {}, "0", Interval("five")},
        FileCase{"IntervalFraction", Text("[SEC_02]\nMax=5.5\n" + kGood), {}, "0", Interval("5.5")},
        FileCase{"IntervalEmpty", Text("[SEC_02]\nMax=\n" + kGood), {}, "0", Interval("")},
        FileCase{"LogoThree", Text("[CHK_02]\nChk_1=3\n"), {}, {}, Logo("3")},
        FileCase{"LogoNegative", Text("[CHK_02]\nChk_1=-1\n"), {}, {}, Logo("-1")},
        FileCase{"LogoWord", Text("[CHK_02]\nChk_1=yes\n"), {}, {}, Logo("yes")},
        FileCase{"Fifo",
                 [](const std::string& path) { mkfifo(path.c_str(), 0600); },
                 {},
                 {},
                 " is not a regular file; the defaults are used"},
        FileCase{"LinkToDevZero",
                 [](const std::string& path) { symlink("/dev/zero", path.c_str()); },
                 {},
                 {},
                 " is not a regular file; the defaults are used"},
        FileCase{"Directory",
                 [](const std::string& path) { std::filesystem::create_directory(path); },
                 {},
                 {},
                 " is not a regular file; the defaults are used"},
        FileCase{"TooLong",
                 Text("[SEC_02]\nMax=8\n" + std::string(64 * 1024, '#')),
                 {},
                 {},
                 " is longer than 64 KB; the defaults are used"},
        FileCase{"AtTheLimit",
                 Text("[SEC_02]\nMax=8\n" + std::string(64 * 1024 - 15, '#')),
                 "8",
                 {},
                 ""}),
    [](const auto& p) { return std::string(p.param.name); });

// Values given on the command line replace the file's values. A file value that would be refused
// says nothing when the command line replaces it.
TEST(SettingsFromTheCommandLine, WinOverTheFileAndSilenceItsRefusedValues) {
  TemporaryDirectory dir;
  std::string path = dir.Path() + "/settings.ini";
  WriteFile(path, "[SEC_02]\nMax=0\n[CHK_02]\nChk_1=9\n");
  ParsedOptions parsed = ParseOptions({"--duration", "12", "--logo"});
  ProgramSettings settings(parsed.options, SettingsFile(path));
  EXPECT_EQ(settings.Read("SEC_02", "Max"), "12");
  EXPECT_EQ(settings.Read("CHK_02", "Chk_1"), "1");
  EXPECT_TRUE(settings.Warnings().empty());
}

// The file is read once, when the settings are built. Rewriting it afterwards changes nothing, and
// reading the same bad value twice still gives just one warning.
TEST(SettingsFile, IsReadOnceSoThatEachWarningIsSaidOnce) {
  TemporaryDirectory dir;
  std::string path = dir.Path() + "/settings.ini";
  WriteFile(path, "[SEC_02]\nMax=0\n");
  ProgramSettings settings(Options{}, SettingsFile(path));
  WriteFile(path, "[SEC_02]\nMax=9\n");
  // Every run of the saver reads its settings again; they stay those of the program's start.
  EXPECT_EQ(settings.Read("SEC_02", "Max"), std::nullopt);
  EXPECT_EQ(settings.Read("SEC_02", "Max"), std::nullopt);
  EXPECT_EQ(settings.Warnings().size(), 1u);
}

// A write replaces the value where it stands, keeping the comment and the section order, and adds
// an unknown section at the end. Read then returns the new value.
TEST(SettingsFile, AWriteKeepsTheRestOfTheFile) {
  TemporaryDirectory dir;
  std::string path = dir.Path() + "/rivo/settings.ini";
  std::filesystem::create_directories(dir.Path() + "/rivo");
  WriteFile(path, "; mine\n[CHK_02]\nChk_1=0\n[SEC_02]\nMax=7\n");
  ProgramSettings settings(Options{}, SettingsFile(path));
  ASSERT_TRUE(settings.Write("SEC_02", "Max", "12"));
  ASSERT_TRUE(settings.Write("Other", "Key", "x"));
  EXPECT_EQ(ReadFile(path), "; mine\n[CHK_02]\nChk_1=0\n[SEC_02]\nMax=12\n[Other]\nKey=x\n");
  EXPECT_EQ(settings.Read("SEC_02", "Max"), "12");
}

TEST(SettingsFile, AWriteKeepsTheByteOrderMarkAndWhatTheRestMeans) {
  TemporaryDirectory dir;
  std::string path = dir.Path() + "/settings.ini";
  const std::string mark = "\xEF\xBB\xBF";

  WriteFile(path, mark + "[SEC_02]\nMax=7\n");
  ASSERT_TRUE(SettingsFile(path).Write("SEC_02", "Max", "12"));
  EXPECT_EQ(ReadFile(path), mark + "[SEC_02]\nMax=12\n");

  // Only the first mark is skipped: the header after a second one names no section the saver
  // knows, before the write and after it.
  WriteFile(path, mark + mark + "[SEC_02]\nMax=7\n");
  ASSERT_TRUE(SettingsFile(path).Write("CHK_02", "Chk_1", "0"));
  EXPECT_EQ(ReadFile(path), mark + mark + "[SEC_02]\nMax=7\n[CHK_02]\nChk_1=0\n");
  ProgramSettings settings(Options{}, SettingsFile(path));
  EXPECT_EQ(settings.Read("SEC_02", "Max"), std::nullopt);
  EXPECT_EQ(settings.Read("CHK_02", "Chk_1"), "0");
}

// Writing through a symlink to a device fails, and the link itself is left in place.
TEST(SettingsFile, IsNeverWrittenOverWhatIsNotARegularFile) {
  TemporaryDirectory dir;
  std::string path = dir.Path() + "/settings.ini";
  ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
  ProgramSettings settings(Options{}, SettingsFile(path));
  EXPECT_FALSE(settings.Write("SEC_02", "Max", "12"));
  EXPECT_TRUE(std::filesystem::is_symlink(path));
}

struct PathCase {
  const char* name;
  const char* config_home;  // nullptr: unset
  const char* expected;     // with HOME=/home/someone
};

class DefaultPaths : public ::testing::TestWithParam<PathCase> {};

// HOME and XDG_CONFIG_HOME are saved, set for the case, and put back before the check, so a
// failing expectation still leaves the environment as it was for later tests.
TEST_P(DefaultPaths, FollowTheBaseDirectoryRules) {
  const char* home = std::getenv("HOME");
  std::string saved_home = home ? home : "";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::optional<std::string> saved_config =
      config ? std::optional<std::string>(config) : std::nullopt;

  setenv("HOME", "/home/someone", 1);
  if (GetParam().config_home) {
    setenv("XDG_CONFIG_HOME", GetParam().config_home, 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  std::string path = SettingsFile::DefaultPath();

  setenv("HOME", saved_home.c_str(), 1);
  if (saved_config) {
    setenv("XDG_CONFIG_HOME", saved_config->c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  EXPECT_EQ(path, GetParam().expected);
}

// An empty or relative XDG_CONFIG_HOME counts as unset, and the path falls back to HOME/.config.
INSTANTIATE_TEST_SUITE_P(
    FrontEnd, DefaultPaths,
    ::testing::Values(PathCase{"ConfigHome", "/cfg", "/cfg/rivo/settings.ini"},
                      PathCase{"Unset", nullptr, "/home/someone/.config/rivo/settings.ini"},
                      PathCase{"Empty", "", "/home/someone/.config/rivo/settings.ini"},
                      PathCase{"Relative", "cfg", "/home/someone/.config/rivo/settings.ini"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace rivo::front_end
