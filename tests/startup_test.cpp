/*
 * Runs the program against a HeadlessDesktop and checks what it does at startup. The checks cover
 * the mode letter taken from the command line, the single-instance test by window title, and the
 * password flag read from the desktop registry key. They also cover the password-change call,
 * loading and saving the two settings, the slideshow timer's interval, and the top-level error
 * handler that restores the cursor and the running flag. Each case builds a fresh desktop and a
 * Program over it with a command line, calls Run, then inspects the api globals, the recorded
 * calls of process and the desktop's own state. The order of the recorded calls is itself checked:
 * FindWindowA comes first, then the registry reads, and only then the command line.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program.h"
#include "settings/settings_store.h"
#include "slideshow/frm_saver.h"

namespace rivo::testing {
namespace {

using headless::HeadlessDesktop;
using headless::RegistryValue;

// The mode is the command line's second character upper-cased, so the first character can be
// anything; "/c:1234" gives "C", while "/", "s" and "" give an empty mode. The typographic dash
// counts as one character even though it takes several bytes.
TEST(ModeLetter, IsTheUpperCasedSecondCharacter) {
  struct Case {
    const char* command_line;
    const char* mode;
  };
  const Case cases[] = {
      {"/s", "S"},    {"/S", "S"}, {"-s", "S"},      {"xs", "S"},      {"/p 1234", "P"},
      {"/a 77", "A"}, {"/c", "C"}, {"/c:1234", "C"}, {"/", ""},        {"s", ""},
      {"", ""},       {"/x", "X"}, {"/sabc", "S"},   {"\u2013s", "S"}, {"\u2013p 1234", "P"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    // A new desktop per case keeps windows, registry values and settings from one case out of the
    // next.
    HeadlessDesktop desktop;
    Program program(desktop, c.command_line);
    program.Run();
    EXPECT_EQ(program.api.gMode, c.mode);
  }
}

TEST(ModeLetter, AnUnknownLetterEndsAtOnceWithoutAWindow) {
  HeadlessDesktop desktop;
  Program program(desktop, "/x");
  program.Run();
  EXPECT_TRUE(program.process.Ended());
  EXPECT_EQ(program.process.ExitCode(), 0);
  EXPECT_TRUE(program.process.Errors().empty());
  // An unknown letter still passes through the window check and the password-flag read, and stops
  // there: exactly these four calls, and no error.
  EXPECT_EQ(program.process.CallNames(),
            (std::vector<std::string>{"FindWindowA", "RegOpenKeyExA", "RegQueryValueExA",
                                      "RegCloseKey"}));
  // No window on the desktop is owned by the program's process, so it created none.
  for (auto& [h, w] : desktop.Windows()) EXPECT_EQ(w.process, nullptr);
}

// A window titled "ScreenSaver" makes every command line stop after the FindWindowA call alone,
// before the registry, the settings or the mode are touched.
TEST(SingleInstance, AnotherCopysWindowMakesEveryCommandLineDoNothing) {
  for (const char* command_line : {"/s", "/p 1234", "/a 1234", "/c", "", "/x"}) {
    SCOPED_TRACE(command_line);
    HeadlessDesktop desktop;
    desktop.CreateWindow("ScreenSaver", {0, 0, 1024, 768});
    // The interval is stored so that a zero gIntervalSec shows the settings were never read;
    // loading from an empty store would give the default 5.
    desktop.settings[{"Rivo", "SEC_02", "Max"}] = "12";
    Program program(desktop, command_line);
    program.Run();
    EXPECT_EQ(program.process.Calls(),
              (std::vector<std::string>{"FindWindowA(0, \"ScreenSaver\")"}));
    EXPECT_EQ(program.api.gMode, "");
    EXPECT_EQ(program.api.gIntervalSec, 0);  // settings not read
    EXPECT_TRUE(program.process.Ended());
    EXPECT_EQ(program.process.ExitCode(), 0);
    EXPECT_TRUE(program.process.Errors().empty());
  }
}

// The title must match exactly: with only a preview window present, the run makes the same four
// calls as with no window at all.
TEST(SingleInstance, APreviewWindowDoesNotCount) {
  HeadlessDesktop desktop;
  desktop.CreateWindow("ScreenSaver Preview", {0, 0, 152, 112});
  Program program(desktop, "/x");
  program.Run();
  EXPECT_EQ(program.process.CallNames().size(), 4u);
}

// The value is read into a 16-bit flag through a four-byte buffer, whatever its registry type.
// Text "1" gives 49, the character code of '1', and the four bytes are read little-endian. 0xFF FF
// FF FF is -1, which fits; 70000 (bytes 0x70 0x11 0x01 0x00) does not fit 16 bits and ends the run
// with an error. Values longer than four bytes leave the flag at 0 without an error.
TEST(PasswordFlag, ReadsUpToFourBytesWhateverTheirType) {
  struct Case {
    const char* name;
    std::optional<RegistryValue> value;
    std::int16_t expected;
    int error;
  };
  auto bytes = [](std::uint32_t type, std::vector<std::uint8_t> b) {
    return RegistryValue{type, std::move(b)};
  };
  const Case cases[] = {
      {"absent", std::nullopt, 0, 0},
      {"dword 0", bytes(kRegDword, {0, 0, 0, 0}), 0, 0},
      {"dword 1", bytes(kRegDword, {1, 0, 0, 0}), 1, 0},
      {"text 1", bytes(kRegSz, {'1', 0}), 49, 0},
      {"text 0", bytes(kRegSz, {'0', 0}), 48, 0},
      {"two bytes", bytes(kRegBinary, {1, 0}), 1, 0},
      {"no bytes", bytes(kRegBinary, {}), 0, 0},
      {"dword -1", bytes(kRegDword, {0xFF, 0xFF, 0xFF, 0xFF}), -1, 0},
      {"dword 70000", bytes(kRegDword, {0x70, 0x11, 0x01, 0x00}), 0, 6},
      {"longer than 4 bytes", bytes(kRegBinary, {1, 0, 0, 0, 0}), 0, 0},
      {"text 12345", bytes(kRegSz, {'1', '2', '3', '4', '5', 0}), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDesktop desktop;
    if (c.value) desktop.SetRegistryValue(kDesktopKey, "ScreenSaveUsePassword", *c.value);
    Program program(desktop, "/x");
    program.Run();
    EXPECT_EQ(program.api.gUsePassword, c.expected);
    EXPECT_TRUE(program.process.Ended());
    // A failing conversion gives exactly one error and a nonzero exit code, and the mode is never
    // read.
    if (c.error != 0) {
      ASSERT_EQ(program.process.Errors().size(), 1u);
      EXPECT_EQ(program.process.Errors()[0].number, c.error);
      EXPECT_NE(program.process.ExitCode(), 0);
      EXPECT_EQ(program.api.gMode, "");  // ended before the command line was looked at
    } else {
      EXPECT_TRUE(program.process.Errors().empty());
    }
  }
}

// When the key cannot be opened, there is no query and no RegCloseKey, and the flag keeps its 0.
TEST(PasswordFlag, AMissingDesktopKeyIsNeitherQueriedNorClosed) {
  HeadlessDesktop desktop;
  desktop.RemoveRegistryKey(kDesktopKey);
  Program program(desktop, "/x");
  program.Run();
  EXPECT_EQ(program.api.gUsePassword, 0);
  EXPECT_EQ(program.process.CallNames(),
            (std::vector<std::string>{"FindWindowA", "RegOpenKeyExA"}));
}

TEST(PasswordFlag, QueriesTheDesktopKeyWithAFourByteBuffer) {
  HeadlessDesktop desktop;
  desktop.SetRegistryDword(kDesktopKey, "ScreenSaveUsePassword", 1);
  Program program(desktop, "/x");
  program.Run();
  const auto& calls = program.process.Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1], "RegOpenKeyExA(2147483649, \"Control Panel\\desktop\", 0, 1)");
  // Cutting at the first comma skips the key handle, so only the value name and the buffer size of
  // 4 are compared.
  EXPECT_EQ(calls[2].substr(calls[2].find(',')), ", \"ScreenSaveUsePassword\", 4)");
}

// The text after "/a" is converted like a number with half-to-even rounding ("2.5" gives 2, "3.5"
// gives 4), and only its leading number counts ("12abc" gives 12). Surrounding blanks and an
// upper-case letter are accepted, and -7 is passed as it is. A result of 0, or no number at all,
// asks for the foreground window instead.
TEST(PasswordChange, PassesTheHandleOrTheForegroundWindow) {
  struct Case {
    const char* command_line;
    std::optional<Hwnd> handle;  // nullopt: the foreground window
  };
  const Case cases[] = {{"/a 1234", 1234},        {"/a", std::nullopt}, {"/a 0", std::nullopt},
                        {"/a abc", std::nullopt}, {"/a 2.5", 2},        {"/a 3.5", 4},
                        {"/a 12abc", 12},         {"/A   99  ", 99},    {"/a -7", -7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    HeadlessDesktop desktop;
    desktop.foreground = desktop.CreateWindow("Display Properties", {10, 10, 400, 400});
    Program program(desktop, c.command_line);
    program.Run();
    Hwnd expected = c.handle ? *c.handle : desktop.foreground;
    EXPECT_EQ(program.process.Calls().back(),
              "PwdChangePasswordA(\"SCRSAVE\", " + std::to_string(expected) + ", 0, 0)");
    // end()[-2] is the call just before PwdChangePasswordA, which is GetForegroundWindow only when
    // no handle was given.
    bool asked_foreground = program.process.CallNames().end()[-2] == "GetForegroundWindow";
    EXPECT_EQ(asked_foreground, !c.handle.has_value());
    EXPECT_TRUE(program.process.Ended());
    EXPECT_TRUE(program.process.Errors().empty());
  }
}

// 99999999999 does not fit 32 bits: the run ends with Overflow right after the registry work,
// before any password-change call is recorded.
TEST(PasswordChange, AHandleOutOfRangeEndsWithOverflow) {
  HeadlessDesktop desktop;
  Program program(desktop, "/a 99999999999");
  program.Run();
  ASSERT_EQ(program.process.Errors().size(), 1u);
  EXPECT_EQ(program.process.Errors()[0].message, "Overflow");
  EXPECT_NE(program.process.ExitCode(), 0);
  EXPECT_EQ(program.process.CallNames().back(), "RegCloseKey");
}

// When the password-change library is unavailable, the runtime reports error 53 with a message
// naming mpr.dll, and the process ends.
TEST(PasswordChange, AMissingLibraryIsTheRuntimesError) {
  HeadlessDesktop desktop;
  desktop.password_change_available = false;
  Program program(desktop, "/a 5");
  program.Run();
  ASSERT_EQ(program.process.Errors().size(), 1u);
  EXPECT_EQ(program.process.Errors()[0].number, 53);
  EXPECT_NE(program.process.Errors()[0].message.find("mpr.dll"), std::string::npos);
  EXPECT_TRUE(program.process.Ended());
}

struct SettingsCase {
  const char* name;
  // nullopt leaves the key out of the store entirely.
  std::optional<std::string> interval;
  std::optional<std::string> logo;
  std::int32_t expected_interval;
  std::int16_t expected_logo;
};

// The interval is a 32-bit value and the logo switch a 16-bit one. Text that fails to convert or
// overflows falls back to 5 and 1 without raising an error. "70000" is kept as an interval but
// gives the logo's default. " 7 " is trimmed to 7, and "0.5" rounds half to even to 0.
TEST(Settings, LoadTakesNumbersUnchangedAndDefaultsForWhatDoesNotConvert) {
  const SettingsCase cases[] = {
      {"empty store", std::nullopt, std::nullopt, 5, 1},
      {"valid", "12", "0", 12, 0},
      {"zero and negative", "0", "-3", 0, -3},
      {"large", "1000", "2", 1000, 2},
      {"70000 fits an interval, not a switch", "70000", "70000", 70000, 1},
      {"letters", "abc", "yes", 5, 1},
      {"empty texts", "", "", 5, 1},
      {"beyond 32 bits", "99999999999", "-40000", 5, 1},
      {"blanks and fraction", " 7 ", "0.5", 7, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDesktop desktop;
    if (c.interval) desktop.settings[{"Rivo", "SEC_02", "Max"}] = *c.interval;
    if (c.logo) desktop.settings[{"Rivo", "CHK_02", "Chk_1"}] = *c.logo;
    Program program(desktop, "/x");
    program.Run();
    EXPECT_EQ(program.api.gIntervalSec, c.expected_interval);
    EXPECT_EQ(program.api.gShowLogo, c.expected_logo);
    EXPECT_TRUE(program.process.Errors().empty());
    // Loading never writes: a damaged store stays as it was until the dialog repairs it.
    EXPECT_EQ(desktop.settings.size(),
              static_cast<std::size_t>(c.interval.has_value() + c.logo.has_value()));
  }
}

// Negative and out-of-range values are written as they stand, as plain decimal text.
TEST(Settings, SaveWritesBothValuesAsDecimalText) {
  HeadlessDesktop desktop;
  Program program(desktop, "/x");
  program.Run();
  program.api.gIntervalSec = -12;
  program.api.gShowLogo = 2;
  SaveSettings(program.api);
  EXPECT_EQ((desktop.settings[{"Rivo", "SEC_02", "Max"}]), "-12");
  EXPECT_EQ((desktop.settings[{"Rivo", "CHK_02", "Chk_1"}]), "2");
}

// Starts the slideshow timer on a loaded saver form with the given interval.
void StartTimerWith(Program& program, std::int32_t seconds) {
  // Run inside process.Start so that a runtime error is caught by the top-level handler and
  // recorded in Errors. The form is loaded before the interval is set and the timer started.
  program.process.Start([&] {
    program.api.frmSaver = std::make_shared<FrmSaver>(program.process.Runtime(), program.api);
    program.process.Runtime().Load(*program.api.frmSaver);
    program.api.gIntervalSec = seconds;
    program.api.StartSlideshowTimer();
  });
}

// 2147483 × 1000 = 2147483000 fits 32 bits, while 2147484 × 1000 = 2147484000 exceeds 2147483647.
// In that case the multiplication raises Overflow before the timer is touched, so the form's
// loaded interval of 2000 stays.
TEST(SlideshowTimer, IntervalIsSecondsTimesThousandWithOverflowCheck) {
  HeadlessDesktop desktop;
  Program fits(desktop, "");
  StartTimerWith(fits, 2147483);
  EXPECT_EQ(fits.api.frmSaver->Timer1.Interval(), 2147483000);
  EXPECT_TRUE(fits.api.frmSaver->Timer1.Enabled());
  EXPECT_FALSE(fits.process.Ended());

  Program overflows(desktop, "");
  StartTimerWith(overflows, 2147484);
  EXPECT_EQ(overflows.api.frmSaver->Timer1.Interval(), 2000);  // not set
  ASSERT_EQ(overflows.process.Errors().size(), 1u);
  EXPECT_EQ(overflows.process.Errors()[0].message, "Overflow");
  EXPECT_TRUE(overflows.process.Ended());
}

// With the display count starting at 1, the loop hides the cursor twice (1 to 0, then 0 to -1,
// which stops it). The handler brings the count back to 0 and clears the running flag before the
// error ends the program.
TEST(TopLevelHandler, RestoresCursorAndRunningFlagBeforeTheMessage) {
  HeadlessDesktop desktop;
  desktop.cursor_display_count = 1;
  Program program(desktop, "");
  program.process.Start([&] {
    std::uint32_t scratch = 0;
    program.process.SystemParametersInfoA(kSpiSetScreenSaverRunning, static_cast<std::uint32_t>(-1),
                                          &scratch, 0);
    while (program.process.ShowCursor(0) >= 0) {
    }
    throw rt::RuntimeError::Overflow();
  });
  EXPECT_EQ(desktop.cursor_display_count, 0);
  EXPECT_FALSE(desktop.screen_saver_running);
  ASSERT_EQ(program.process.Errors().size(), 1u);
  EXPECT_NE(program.process.ExitCode(), 0);
  // The restoring calls come before the program ends, after the failing work.
  auto names = program.process.CallNames();
  EXPECT_EQ(names.back(), "SystemParametersInfoA");
}

// The cursor count and the running flag were never changed by this run, so the handler leaves both
// alone and makes no call at all.
TEST(TopLevelHandler, LeavesAlonePartsOfTheSystemTheProgramDidNotChange) {
  HeadlessDesktop desktop;
  desktop.cursor_display_count = -1;    // a system without a mouse
  desktop.screen_saver_running = true;  // another saver's business
  Program program(desktop, "");
  program.process.Start([] { throw rt::RuntimeError::TypeMismatch(); });
  EXPECT_EQ(desktop.cursor_display_count, -1);
  EXPECT_TRUE(desktop.screen_saver_running);
  EXPECT_TRUE(program.process.Calls().empty());
}

}  // namespace
}  // namespace rivo::testing
