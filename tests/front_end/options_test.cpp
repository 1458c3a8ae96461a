// The Linux program's command line: the option table, its messages and the window ids.

#include "platform/front_end/options.h"

#include <gtest/gtest.h>

#include "module/settings_table.h"

namespace rivo::front_end {
namespace {

struct GoodCase {
  const char* name;
  std::vector<std::string> args;
  Target target;
  std::uint32_t window_id;
  std::optional<int> duration;
  std::optional<int> logo;
};

class GoodCommandLines : public ::testing::TestWithParam<GoodCase> {};

// Each accepted command line must give no error text, land on the expected target and window id,
// and set exactly the expected interval and logo settings; an empty optional means the command
// line leaves that setting alone. Help is never asked for by these lines.
TEST_P(GoodCommandLines, AreTaken) {
  const GoodCase& c = GetParam();
  ParsedOptions parsed = ParseOptions(c.args);
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.target, c.target);
  EXPECT_EQ(parsed.options.window_id, c.window_id);
  EXPECT_EQ(parsed.options.Setting(kIntervalSetting), c.duration);
  EXPECT_EQ(parsed.options.Setting(kLogoSetting), c.logo);
  EXPECT_FALSE(parsed.options.help);
}

// Worked examples: "--dur 9 -no --ro" is taken as --duration 9, --no-logo and --root, because each
// beginning fits one option only. "--window-id" picks the target over --root and --window,
// whichever comes first. "08" reads as eight, not as an octal number.
INSTANTIATE_TEST_SUITE_P(
    FrontEnd, GoodCommandLines,
    ::testing::Values(
        GoodCase{"Nothing", {}, Target::kOwnWindow, 0, {}, {}},
        GoodCase{"ShortestInterval", {"--duration", "2"}, Target::kOwnWindow, 0, 2, {}},
        GoodCase{"LongestInterval", {"--duration", "60"}, Target::kOwnWindow, 0, 60, {}},
        GoodCase{"OneDashAsTheDaemonWrites",
                 {"-root", "-duration", "8", "-no-logo"},
                 Target::kRoot,
                 0,
                 8,
                 0},
        GoodCase{"ValueAfterEquals", {"--duration=12"}, Target::kOwnWindow, 0, 12, {}},
        GoodCase{"UniqueBeginnings", {"--dur", "9", "-no", "--ro"}, Target::kRoot, 0, 9, 0},
        GoodCase{"WindowIdWinsOverRoot",
                 {"--window-id", "0x2a00003", "--root", "--window"},
                 Target::kWindowId,
                 0x2a00003,
                 {},
                 {}},
        GoodCase{"TheLastSwitchCounts", {"--no-logo", "--logo"}, Target::kOwnWindow, 0, {}, 1},
        GoodCase{"AValueThatLooksLikeAnOption",
                 {"--window-id", "42", "--duration", "08"},
                 Target::kWindowId,
                 42,
                 8,
                 {}}),
    [](const auto& p) { return std::string(p.param.name); });

// --output gives the name of the output the overlay covers. A bare --overlay leaves the name
// empty.
TEST(Overlay, TakesTheOutputItNames) {
  ParsedOptions parsed = ParseOptions({"-overlay", "-output", "HDMI-A-1", "--no-logo"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.target, Target::kOverlay);
  EXPECT_EQ(parsed.options.output, "HDMI-A-1");
  EXPECT_EQ(ParseOptions({"--overlay"}).options.output, "");
}

// One dash or two, and the short "h", all mean help. Help is not an error, so the error text stays
// empty.
TEST(Help, IsAskedForWithEitherSpelling) {
  for (const char* spelling : {"--help", "-help", "-h", "--h"}) {
    ParsedOptions parsed = ParseOptions({spelling});
    EXPECT_EQ(parsed.error, "") << spelling;
    EXPECT_TRUE(parsed.options.help) << spelling;
  }
}

// The message is the whole error text, compared exactly, so any change to the wording must change
// these cases too.
struct BadCase {
  std::vector<std::string> args;
  const char* message;
};

class BadCommandLines : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLines, GetTheirMessage) {
  EXPECT_EQ(ParseOptions(GetParam().args).error, GetParam().message);
}

// Words after "--" are no longer options, so "--window" there is unknown. A word without a dash is
// refused. A beginning that fits two options lists both. A value the interval cannot hold, such as
// twenty nines, gets the same range message as 61. A missing value is reported as "not nothing".
INSTANTIATE_TEST_SUITE_P(
    FrontEnd, BadCommandLines,
    ::testing::Values(
        BadCase{{"--bogus"}, "unknown option '--bogus'"},
        BadCase{{"root"}, "unknown option 'root'"},
        BadCase{{"--root", "--", "--window"}, "unknown option '--window'"},
        BadCase{{"-x"}, "unknown option '-x'"},
        BadCase{{"--win"}, "option '--win' is ambiguous: --window-id, --window"},
        BadCase{{"--root=1"}, "option '--root=1': --root takes no value"},
        BadCase{{"--duration", "1"}, "--duration wants whole seconds from 2 to 60, not '1'"},
        BadCase{{"--duration", "61"}, "--duration wants whole seconds from 2 to 60, not '61'"},
        BadCase{{"--duration", "-5"}, "--duration wants whole seconds from 2 to 60, not '-5'"},
        BadCase{{"--duration", "5.5"}, "--duration wants whole seconds from 2 to 60, not '5.5'"},
        BadCase{{"--duration", "99999999999999999999"},
                "--duration wants whole seconds from 2 to 60, not '99999999999999999999'"},
        BadCase{{"--duration"}, "--duration wants whole seconds from 2 to 60, not nothing"},
        BadCase{{"--root", "--window-id"},
                "--window-id wants a window id such as 0x2a00003, not nothing"},
        BadCase{{"-window-id", "junk"},
                "--window-id wants a window id such as 0x2a00003, not 'junk'"},
        BadCase{{"--o"}, "option '--o' is ambiguous: --overlay, --output"},
        BadCase{{"--overlay", "--output"},
                "--output wants an output's name such as HDMI-A-1, not nothing"},
        BadCase{{"--overlay", "--output="},
                "--output wants an output's name such as HDMI-A-1, not ''"},
        BadCase{{"--output", "DP-1"}, "--output names an output of --overlay, which is not given"},
        // The overlay is no X window: another host beside it is refused, in either order.
        BadCase{{"--overlay", "--root"},
                "--overlay cannot go with --root: the overlay covers the Wayland outputs, --root "
                "draws on an X window"},
        BadCase{{"-root", "-overlay"},
                "--overlay cannot go with --root: the overlay covers the Wayland outputs, --root "
                "draws on an X window"},
        BadCase{{"--overlay", "--window"},
                "--overlay cannot go with --window: the overlay covers the Wayland outputs, "
                "--window draws on an X window"},
        BadCase{{"--overlay", "--window-id", "0x123"},
                "--overlay cannot go with --window-id: the overlay covers the Wayland outputs, "
                "--window-id draws on an X window"},
        BadCase{{"--window-id=0x123", "--ov", "--root"},
                "--overlay cannot go with --window-id: the overlay covers the Wayland outputs, "
                "--window-id draws on an X window"}));

// The usage text must name every row of the option table with two dashes, state the interval's
// range and its default, and begin with the target synopsis.
TEST(Usage, ListsEveryOptionOfTheTableAndTheIntervalsRange) {
  std::string usage = Usage();
  for (const OptionRow& row : OptionTable()) {
    EXPECT_NE(usage.find("--" + std::string(row.name)), std::string::npos) << row.name;
  }
  EXPECT_NE(usage.find("2 to 60 (default 5)"), std::string::npos) << usage;
  EXPECT_TRUE(usage.starts_with(
      "usage: rivo [--root | --window-id ID | --window | --overlay] [--output NAME]"))
      << usage;
}

// An id of nullopt means the text is refused.
struct WindowIdCase {
  const char* text;
  std::optional<std::uint32_t> id;
};

class WindowIds : public ::testing::TestWithParam<WindowIdCase> {};

TEST_P(WindowIds, ReadAsTheDaemonWritesThem) {
  EXPECT_EQ(ParseWindowId(GetParam().text), GetParam().id) << GetParam().text;
}

// Accepted: hex with 0x or 0X in either case, plain decimal, and leading zeros. Refused: zero in
// either form, a bare 0x, empty text, anything from 0x20000000 up, hex without its prefix, a sign,
// blanks on either side, and a number too large for 64 bits.
INSTANTIATE_TEST_SUITE_P(
    FrontEnd, WindowIds,
    ::testing::Values(WindowIdCase{"0x2a00003", 0x2a00003}, WindowIdCase{"0X1fFfFfFf", 0x1fffffff},
                      WindowIdCase{"44040195", 44040195}, WindowIdCase{"0", std::nullopt},
                      WindowIdCase{"0x0", std::nullopt}, WindowIdCase{"0x", std::nullopt},
                      WindowIdCase{"", std::nullopt}, WindowIdCase{"0x20000000", std::nullopt},
                      WindowIdCase{"2a00003", std::nullopt}, WindowIdCase{"-1", std::nullopt},
                      WindowIdCase{" 42", std::nullopt}, WindowIdCase{"42 ", std::nullopt},
                      WindowIdCase{"0x00000000000000000042", 0x42},
                      WindowIdCase{"184467440737095516170", std::nullopt}));

}  // namespace
}  // namespace rivo::front_end
