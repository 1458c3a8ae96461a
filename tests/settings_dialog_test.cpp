/*
 * Drives the program's settings dialog headlessly and checks its window, layout, placement,
 * keyboard and mouse handling, and what it writes to the settings store and the module state. Each
 * test builds a HeadlessDesktop, seeds the store with Store, creates a Program with a command line
 * and queues user actions with WhileOpen. Only then does it call Run, because the queued steps run
 * while the dialog is modal and Run returns once the dialog is closed. Afterwards
 * ExpectClosedCleanly checks that the process ended without errors or leftover windows, and Stored
 * reads back the keys the dialog wrote.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "program.h"
#include "settings/frm_setting.h"

namespace rivo::testing {
namespace {

using headless::HeadlessDesktop;
using headless::HeadlessProcess;
using rt::ScrollAction;
namespace key = rt::key;

using Step = std::function<void(HeadlessProcess&, FrmSetting&)>;

// Queues what the user does while the settings dialog is up.
void WhileOpen(Program& program, Step step) {
  // The modal form is handed to the step as FrmSetting, so WhileOpen belongs only in runs where
  // the settings dialog is the modal form.
  program.process.WhenModal([step = std::move(step)](HeadlessProcess& p, rt::Form& form) {
    step(p, static_cast<FrmSetting&>(form));
  });
}

// Writes only the values given; a nullopt leaves that key absent, which the dialog treats
// differently from a stored empty string.
void Store(HeadlessDesktop& desktop, std::optional<std::string> interval,
           std::optional<std::string> logo) {
  if (interval) desktop.settings[{"Rivo", "SEC_02", "Max"}] = *interval;
  if (logo) desktop.settings[{"Rivo", "CHK_02", "Chk_1"}] = *logo;
}

// Returns nullopt when the key was never written, so a test can tell a missing key from one
// holding an empty value.
std::optional<std::string> Stored(HeadlessDesktop& desktop, const char* section, const char* key) {
  auto it = desktop.settings.find({"Rivo", section, key});
  if (it == desktop.settings.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> StoredInterval(HeadlessDesktop& d) {
  return Stored(d, "SEC_02", "Max");
}
std::optional<std::string> StoredLogo(HeadlessDesktop& d) {
  return Stored(d, "CHK_02", "Chk_1");
}

// The program ended normally with the dialog closed by the test's own steps.
void ExpectClosedCleanly(Program& program) {
  EXPECT_TRUE(program.process.Ended());
  EXPECT_EQ(program.process.ExitCode(), 0);
  EXPECT_TRUE(program.process.Errors().empty());
  EXPECT_FALSE(program.process.ModalLeftOpen());
  // The dialog's pointer in the module state must be cleared once it unloads.
  EXPECT_EQ(program.api.frmSetting, nullptr);
  // No window on the desktop may still belong to this process, so every window the run created has
  // been destroyed.
  for (auto& [h, w] : program.process.Desktop().Windows()) EXPECT_NE(w.process, &program.process);
}

TEST(SettingsDialog, OpensModalTopmostAndTitledForTheSingleInstanceProbe) {
  HeadlessDesktop desktop;
  Program program(desktop, "/c");
  // seen proves the step ran at all; without it, a dialog that never opened would pass, because
  // none of the EXPECTs inside the lambda would run.
  bool seen = false;
  WhileOpen(program, [&](HeadlessProcess& p, FrmSetting& dlg) {
    seen = true;
    const headless::Window* w = desktop.FindWindow(dlg.hWnd());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title, "ScreenSaver");
    EXPECT_TRUE(w->topmost);
    EXPECT_NE(w->style & kWsVisible, 0);
    EXPECT_EQ(w->owner, p.ApplicationWindow());
    // A later start looks for a top-level window with this title, so the dialog itself must be the
    // window it finds.
    EXPECT_EQ(desktop.TopLevelWindowTitled("ScreenSaver"), dlg.hWnd());
    EXPECT_TRUE(dlg.Modal());
    // Made topmost while loading, after the cursor was asked where to put it.
    auto names = p.CallNames();
    // The last two recorded calls must be the cursor query followed by the z-order call. In the
    // logged SetWindowPos, -1 is the Win32 topmost handle and 3 combines no-size and no-move, so
    // only the z-order changes.
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
              (std::vector<std::string>{"GetCursorPos", "SetWindowPos"}));
    EXPECT_EQ(p.Calls().back(),
              "SetWindowPos(" + std::to_string(dlg.hWnd()) + ", -1, 0, 0, 0, 0, 3)");
    // Focus starts on OK, the control with tab index 0.
    EXPECT_EQ(dlg.ActiveControl(), &dlg.btnOK);
    p.ClickControl(dlg.btnCancel);
  });
  program.Run();
  EXPECT_TRUE(seen);
  ExpectClosedCleanly(program);
}

TEST(SettingsDialog, ShowsForNoLetterAndForTheLetterC) {
  // "" and "/" carry no letter, and "/c:1234" has a suffix after the letter; all four must open
  // the dialog.
  for (const char* command_line : {"", "/", "/c", "/c:1234"}) {
    SCOPED_TRACE(command_line);
    HeadlessDesktop desktop;
    Program program(desktop, command_line);
    bool seen = false;
    WhileOpen(program, [&](HeadlessProcess& p, FrmSetting& dlg) {
      seen = true;
      EXPECT_EQ(dlg.Caption(), "ScreenSaver");
      EXPECT_TRUE(dlg.Modal());
      p.PressKey(key::kEscape);
    });
    program.Run();
    EXPECT_TRUE(seen);
    ExpectClosedCleanly(program);
  }
}

TEST(SettingsDialog, IsAFixedDialogWithACloseBoxOnly) {
  HeadlessDesktop desktop;
  Program program(desktop, "");
  WhileOpen(program, [&](HeadlessProcess& p, FrmSetting& dlg) {
    std::int32_t style = desktop.FindWindow(dlg.hWnd())->style;
    // These are the Win32 style bits: the caption and system menu must be present, and the sizing
    // frame and the minimize and maximize boxes must be absent.
    constexpr std::int32_t kCaption = 0x00C00000, kSysMenu = 0x00080000, kThickFrame = 0x00040000,
                           kMinBox = 0x00020000, kMaxBox = 0x00010000;
    EXPECT_EQ(style & kCaption, kCaption);
    EXPECT_NE(style & kSysMenu, 0);
    EXPECT_EQ(style & (kThickFrame | kMinBox | kMaxBox), 0);
    // The client size is checked in twips.
    EXPECT_EQ(dlg.ClientWidth(), 2655);
    EXPECT_EQ(dlg.ClientHeight(), 2220);
    p.PressKey(key::kEscape);
  });
  program.Run();
  ExpectClosedCleanly(program);
}

TEST(SettingsDialog, LayoutFollowsTheDesign) {
  HeadlessDesktop desktop;
  Program program(desktop, "/c");
  WhileOpen(program, [&](HeadlessProcess& p, FrmSetting& dlg) {
    struct Expected {
      rt::Control& control;
      rt::ControlKind kind;
      rt::Control* container;
      const char* caption;  // nullptr: not a captioned control
      float left, top, width, height;
      std::int16_t tab;
    };
    using K = rt::ControlKind;
    // Rows follow the order in which the form creates its controls. Each row gives the control's
    // container, with nullptr meaning the form itself, followed by the caption, then left, top,
    // width and height in twips, then the tab index.
    const Expected table[] = {
        {dlg.chkLogo, K::kCheckBox, nullptr, "display with Logo", 135, 1350, 2445, 285, 5},
        {dlg.btnCancel, K::kCommandButton, nullptr, "Cancel", 1350, 1755, 1200, 375, 1},
        {dlg.btnOK, K::kCommandButton, nullptr, "OK", 90, 1755, 1200, 375, 0},
        {dlg.Frame1, K::kFrame, nullptr, "Image change timer", 90, 120, 2475, 1125, 2},
        {dlg.txtSec, K::kTextBox, &dlg.Frame1, nullptr, 765, 675, 690, 330, 4},
        {dlg.hscSec, K::kHScrollBar, &dlg.Frame1, nullptr, 90, 315, 2280, 255, 3},
        {dlg.Label1, K::kLabel, &dlg.Frame1, "Sec.", 1530, 765, 510, 240, 6},
    };
    // ASSERT ends the step before the loop could index past a shorter control list.
    ASSERT_EQ(dlg.Controls().size(), std::size(table));
    for (std::size_t i = 0; i < std::size(table); ++i) {
      const Expected& e = table[i];
      SCOPED_TRACE(e.control.Name());
      EXPECT_EQ(dlg.Controls()[i].get(), &e.control);  // created in this order
      EXPECT_EQ(e.control.Kind(), e.kind);
      EXPECT_EQ(e.control.Container(), e.container);
      if (e.caption) {
        EXPECT_EQ(dynamic_cast<rt::CaptionedControl&>(e.control).Caption(), e.caption);
      }
      EXPECT_EQ(e.control.Left(), e.left);
      EXPECT_EQ(e.control.Top(), e.top);
      EXPECT_EQ(e.control.Width(), e.width);
      EXPECT_EQ(e.control.Height(), e.height);
      EXPECT_EQ(e.control.TabIndex(), e.tab);
      const rt::Font arial{"Arial", 9.75f, 400, 0};
      const rt::Font pgothic{"ＭＳ Ｐゴシック", 9.75f, 400, 128};
      // Only the text box carries the second font, with charset 128; every other control, like the
      // form, uses Arial with charset 0.
      EXPECT_EQ(e.control.GetFont(), &e.control == &dlg.txtSec ? pgothic : arial);
    }
    EXPECT_EQ(dlg.GetFont(), (rt::Font{"Arial", 9.75f, 400, 0}));
    EXPECT_TRUE(dlg.btnOK.Default());
    EXPECT_FALSE(dlg.btnOK.Cancel());
    EXPECT_TRUE(dlg.btnCancel.Cancel());
    EXPECT_FALSE(dlg.btnCancel.Default());
    // Min 2 and Max 60 bound the interval; SmallChange 1 and LargeChange 10 are the steps the
    // arrow and track tests rely on.
    EXPECT_EQ(dlg.hscSec.Min(), 2);
    EXPECT_EQ(dlg.hscSec.Max(), 60);
    EXPECT_EQ(dlg.hscSec.SmallChange(), 1);
    EXPECT_EQ(dlg.hscSec.LargeChange(), 10);
    EXPECT_EQ(dlg.Frame1.ToolTipText(), "画面上に一度に表示する数を指定します。");
    p.PressKey(key::kEscape);
  });
  program.Run();
  ExpectClosedCleanly(program);
}

TEST(SettingsDialog, IsPlacedNearTheCursorAndPushedBackOntoTheScreen) {
  struct Case {
    const char* name;
    int width_px, height_px, dpi;
    std::optional<Point> cursor;  // nullopt: GetCursorPos fails
    float left, top;
  };
  // At 96 dpi the dialog is 2745 x 2610 twips (183 x 174 pixels) with its frame; at 144 dpi
  // 2715 x 2480 twips.
  const Case cases[] = {
      {"inside the screen", 1024, 768, 96, Point{600, 400}, 6300, 3300},
      {"before the left and top edges", 1024, 768, 96, Point{100, 50}, 0, 0},
      {"at the right edge", 1024, 768, 96, Point{1023, 400}, 15360 - 2745, 3300},
      {"at the right and bottom edges", 1024, 768, 144, Point{1020, 760}, 10240 - 2715,
       7680 - 2480},
      {"no cursor, small screen", 1024, 768, 96, std::nullopt, 15360 - 2745, 11520 - 2610},
      {"no cursor, large screen", 2560, 1600, 96, std::nullopt, 19800, 19800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDesktop desktop(c.width_px, c.height_px, c.dpi);
    if (c.cursor) {
      desktop.cursor = *c.cursor;
    } else {
      desktop.cursor_position_fails = true;
    }
    Program program(desktop, "/c");
    WhileOpen(program, [&](HeadlessProcess& p, FrmSetting& dlg) {
      EXPECT_EQ(dlg.Left(), c.left);
      EXPECT_EQ(dlg.Top(), c.top);
      // The window rectangle is in pixels, so the twip position divided by 1440 / dpi and rounded
      // must match it; for example, 6300 / 15 = 420.
      float tpp = 1440.0f / static_cast<float>(c.dpi);
      const headless::Window* w = desktop.FindWindow(dlg.hWnd());
      EXPECT_EQ(w->rect.left, std::lround(c.left / tpp));
      EXPECT_EQ(w->rect.top, std::lround(c.top / tpp));
      p.PressKey(key::kEscape);
    });
    program.Run();
    ExpectClosedCleanly(program);
  }
}

TEST(SettingsDialog, EnterAtOnceWithAnEmptyStoreCreatesBothKeys) {
  HeadlessDesktop desktop;
  Program program(desktop, "/c");
  // With no stored keys the dialog shows the defaults 5 and checked, and Enter presses OK, which
  // writes both keys and copies them into the module state.
  WhileOpen(program, [](HeadlessProcess& p, FrmSetting&) { p.PressKey(key::kReturn); });
  program.Run();
  ExpectClosedCleanly(program);
  EXPECT_EQ(StoredInterval(desktop), "5");
  EXPECT_EQ(StoredLogo(desktop), "1");
  EXPECT_EQ(program.api.gIntervalSec, 5);
  EXPECT_EQ(program.api.gShowLogo, 1);
}

TEST(SettingsDialog, ShowsTheStoredValuesOrTheNearestValidOnesAndOkStoresWhatIsShown) {
  struct Case {
    std::optional<std::string> interval, logo;
    std::int16_t shown_interval;
    std::int16_t shown_logo;
  };
  // Interval: values are clamped to 2..60, even ones beyond 16 bits, and unreadable or absent ones
  // show 5. Logo: 0, 1 and 2 show as stored, other readable numbers show 0, and "70000" or an
  // empty string shows 1.
  const Case cases[] = {
      {"12", "0", 12, 0},
      {"2", "1", 2, 1},  // the scroll bar's own value: the text shows it
                         // all the same
      {"60", "2", 60, 2},
      {"1", "7", 2, 0},
      {"61", "-1", 60, 0},
      {"0", "3", 2, 0},
      {"-40000", "32767", 2, 0},
      {"70000", "1", 60, 1},   // beyond 16 bits
      {"abc", "70000", 5, 1},  // unreadable: the defaults start-up fell back to
      {std::nullopt, "", 5, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval.value_or("(absent)") + " / " + c.logo.value_or("(absent)"));
    HeadlessDesktop desktop;
    Store(desktop, c.interval, c.logo);
    Program program(desktop, "/c");
    WhileOpen(program, [&](HeadlessProcess& p, FrmSetting& dlg) {
      EXPECT_EQ(dlg.hscSec.Value(), c.shown_interval);
      EXPECT_EQ(dlg.txtSec.Text(), std::to_string(c.shown_interval));
      EXPECT_EQ(dlg.chkLogo.Value(), c.shown_logo);
      p.ClickControl(dlg.btnOK);
    });
    program.Run();
    ExpectClosedCleanly(program);
    // OK writes back the shown values rather than the stored ones, so clamped values replace the
    // originals in the store.
    EXPECT_EQ(StoredInterval(desktop), std::to_string(c.shown_interval));
    EXPECT_EQ(StoredLogo(desktop), std::to_string(c.shown_logo));
    EXPECT_EQ(program.api.gIntervalSec, c.shown_interval);
    EXPECT_EQ(program.api.gShowLogo, c.shown_logo);
  }
}

TEST(SettingsDialog, EscCancelTheCloseBoxAndAltF4StoreNothingAndKeepTheModuleState) {
  struct Case {
    const char* name;
    Step close;
  };
  const Case cases[] = {
      {"Esc", [](HeadlessProcess& p, FrmSetting&) { p.PressKey(key::kEscape); }},
      {"Cancel", [](HeadlessProcess& p, FrmSetting& dlg) { p.ClickControl(dlg.btnCancel); }},
      {"Enter on Cancel",
       [](HeadlessProcess& p, FrmSetting& dlg) {
         // Tab is pressed at most six times, so a wrong tab order fails on the ASSERT below
         // instead of looping forever.
         for (int i = 0; i < 6 && dlg.ActiveControl() != &dlg.btnCancel; ++i) {
           p.PressKey(key::kTab);
         }
         ASSERT_EQ(dlg.ActiveControl(), &dlg.btnCancel);
         p.PressKey(key::kReturn);
       }},
      {"close box", [](HeadlessProcess& p, FrmSetting& dlg) { p.CloseForm(dlg); }},
      {"Alt+F4", [](HeadlessProcess& p, FrmSetting&) { p.PressKey(key::kF4, key::kAltMask); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDesktop desktop;
    Store(desktop, "1", "7");  // shown as 2 and unchecked, which the module state must not take
    Program program(desktop, "/c");
    WhileOpen(program, [&](HeadlessProcess& p, FrmSetting& dlg) {
      // A page right from the shown 2 adds LargeChange 10, giving 12, and the click checks the box
      // that showed 0.
      p.ClickScrollBar(dlg.hscSec, ScrollAction::kPageRight);
      p.ClickControl(dlg.chkLogo);
      ASSERT_EQ(dlg.hscSec.Value(), 12);
      ASSERT_EQ(dlg.chkLogo.Value(), 1);
      c.close(p, dlg);
    });
    program.Run();
    ExpectClosedCleanly(program);
    // Every way out except OK leaves the raw stored strings and adds no key. The module state
    // keeps the raw 1 and 7 read at start-up rather than the shown 2 and 0.
    EXPECT_EQ(StoredInterval(desktop), "1");
    EXPECT_EQ(StoredLogo(desktop), "7");
    EXPECT_EQ(desktop.settings.size(), 2u);
    EXPECT_EQ(program.api.gIntervalSec, 1);
    EXPECT_EQ(program.api.gShowLogo, 7);
  }
}

TEST(SettingsDialog, TypedTextIsNeverStoredAndTheNextScrollBarChangeReplacesIt) {
  HeadlessDesktop desktop;
  Store(desktop, "12", "1");
  Program program(desktop, "/c");
  WhileOpen(program, [](HeadlessProcess& p, FrmSetting& dlg) {
    p.ClickControl(dlg.txtSec);
    p.TypeText("99");
    // The click puts the caret after the existing "12", so the typed digits are appended, and the
    // scroll bar does not follow the text.
    EXPECT_EQ(dlg.txtSec.Text(), "1299");
    EXPECT_EQ(dlg.hscSec.Value(), 12);
    // Any scroll bar change rewrites the text from the scroll bar's value, dropping what was
    // typed.
    p.ClickScrollBar(dlg.hscSec, ScrollAction::kLineRight);
    EXPECT_EQ(dlg.txtSec.Text(), "13");
    p.ClickControl(dlg.txtSec);
    p.TypeText("0");
    EXPECT_EQ(dlg.txtSec.Text(), "130");
    p.PressKey(key::kReturn);  // from the text box, Enter is the default button's
  });
  program.Run();
  ExpectClosedCleanly(program);
  // The stored interval comes from the scroll bar, 13, not from the text "130".
  EXPECT_EQ(StoredInterval(desktop), "13");
}

TEST(SettingsDialog, DraggingTheThumbChangesTheTextOnlyOnRelease) {
  HeadlessDesktop desktop;
  Store(desktop, "12", "1");
  Program program(desktop, "/c");
  WhileOpen(program, [](HeadlessProcess& p, FrmSetting& dlg) {
    // While the thumb is dragged, only ThumbDragPosition follows it; Value and the text change on
    // release.
    p.DragThumb(dlg.hscSec, 40);
    p.DragThumb(dlg.hscSec, 45);
    EXPECT_EQ(dlg.txtSec.Text(), "12");
    EXPECT_EQ(dlg.hscSec.Value(), 12);
    EXPECT_EQ(dlg.hscSec.ThumbDragPosition(), 45);
    p.ReleaseThumb(dlg.hscSec);
    EXPECT_EQ(dlg.hscSec.Value(), 45);
    EXPECT_EQ(dlg.txtSec.Text(), "45");
    // After the release, focus stays on the scroll bar.
    EXPECT_EQ(dlg.ActiveControl(), &dlg.hscSec);
    p.DragThumb(dlg.hscSec, 99);  // past the end: the thumb stops at 60
    p.ReleaseThumb(dlg.hscSec);
    EXPECT_EQ(dlg.txtSec.Text(), "60");
    p.PressKey(key::kReturn);
  });
  program.Run();
  ExpectClosedCleanly(program);
  EXPECT_EQ(StoredInterval(desktop), "60");
}

TEST(SettingsDialog, ArrowsTrackAndKeysMoveTheIntervalWithinItsRange) {
  using Input = std::function<void(HeadlessProcess&, FrmSetting&)>;
  // click acts on the scroll bar's arrows or track directly. keys first tabs twice so that the
  // scroll bar has focus, because arrow and paging keys go to the focused control.
  auto click = [](ScrollAction a) -> Input {
    return [a](HeadlessProcess& p, FrmSetting& dlg) { p.ClickScrollBar(dlg.hscSec, a); };
  };
  auto keys = [](std::vector<std::int16_t> codes) -> Input {
    return [codes](HeadlessProcess& p, FrmSetting&) {
      p.PressKey(key::kTab);  // OK -> Cancel -> the scroll bar
      p.PressKey(key::kTab);
      for (auto k : codes) p.PressKey(k);
    };
  };
  struct Case {
    const char* name;
    const char* stored;
    Input input;
    int expected;
  };
  // Arrows, arrow keys and the Right/Down and Left/Up pairs move by SmallChange 1, and track
  // clicks and Page keys move by LargeChange 10, clamped to 2..60. For example, 55 + 10 stops at
  // 60 and 8 - 10 stops at 2, while Home and End jump to Min and Max.
  const Case cases[] = {
      {"right arrow", "12", click(ScrollAction::kLineRight), 13},
      {"left arrow", "12", click(ScrollAction::kLineLeft), 11},
      {"left arrow at the minimum", "2", click(ScrollAction::kLineLeft), 2},
      {"track right", "12", click(ScrollAction::kPageRight), 22},
      {"track left", "12", click(ScrollAction::kPageLeft), 2},
      {"track right near the end", "55", click(ScrollAction::kPageRight), 60},
      {"track left near the start", "8", click(ScrollAction::kPageLeft), 2},
      {"Right and Down keys", "12", keys({key::kRight, key::kDown}), 14},
      {"Left and Up keys", "12", keys({key::kLeft, key::kUp}), 10},
      {"Page Down", "12", keys({key::kPageDown}), 22},
      {"Page Up", "30", keys({key::kPageUp}), 20},
      {"Home", "30", keys({key::kHome}), 2},
      {"End", "30", keys({key::kEnd}), 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDesktop desktop;
    Store(desktop, c.stored, "1");
    Program program(desktop, "/c");
    WhileOpen(program, [&](HeadlessProcess& p, FrmSetting& dlg) {
      c.input(p, dlg);
      EXPECT_EQ(dlg.hscSec.Value(), c.expected);
      EXPECT_EQ(dlg.txtSec.Text(), std::to_string(c.expected));
      // Clicking the scroll bar also gives it focus, just as the keys path does.
      EXPECT_EQ(dlg.ActiveControl(), &dlg.hscSec);
      p.ClickControl(dlg.btnOK);
    });
    program.Run();
    ExpectClosedCleanly(program);
    EXPECT_EQ(StoredInterval(desktop), std::to_string(c.expected));
  }
}

TEST(SettingsDialog, TabWalksTheControlsThatTakeFocusAndEnterConfirmsFromTheCheckBox) {
  HeadlessDesktop desktop;
  Program program(desktop, "/c");
  WhileOpen(program, [](HeadlessProcess& p, FrmSetting& dlg) {
    std::vector<const rt::Control*> order;
    // Five Tabs from OK make one full cycle; the frame and the label, with tab indices 2 and 6,
    // never take focus.
    for (int i = 0; i < 5; ++i) {
      p.PressKey(key::kTab);
      order.push_back(dlg.ActiveControl());
    }
    EXPECT_EQ(order, (std::vector<const rt::Control*>{&dlg.btnCancel, &dlg.hscSec, &dlg.txtSec,
                                                      &dlg.chkLogo, &dlg.btnOK}));
    p.PressKey(key::kTab, key::kShiftMask);
    EXPECT_EQ(dlg.ActiveControl(), &dlg.chkLogo);
    // Space toggles the default checked value 1 to 0, and Enter from the check box presses the
    // default OK.
    p.PressKey(key::kSpace);
    EXPECT_EQ(dlg.chkLogo.Value(), 0);
    p.PressKey(key::kReturn);
  });
  program.Run();
  ExpectClosedCleanly(program);
  EXPECT_EQ(StoredInterval(desktop), "5");
  EXPECT_EQ(StoredLogo(desktop), "0");
}

TEST(SettingsDialog, TheFrameShowsItsToolTipWhereTheMouseRestsOnIt) {
  HeadlessDesktop desktop;
  desktop.cursor = {600, 400};  // the dialog's window at (420, 220), its client area 3 + 23 in
  Program program(desktop, "/c");
  WhileOpen(program, [](HeadlessProcess& p, FrmSetting& dlg) {
    const float client_x = 420 + 3, client_y = 220 + 23;
    // Twips of the client area at 15 per pixel.
    auto at = [&](float x, float y) { return p.ToolTipAt(client_x + x / 15, client_y + y / 15); };
    // Only the part of the frame not covered by a child shows its tooltip; points over the scroll
    // bar inside it, or over OK, show none. Offsets add the frame's left 90 and top 120 to
    // positions inside it.
    EXPECT_EQ(at(90 + 2400, 120 + 900), dlg.Frame1.ToolTipText());  // the frame's free part
    EXPECT_EQ(at(90 + 1000, 120 + 400), "");                        // the scroll bar in it
    EXPECT_EQ(at(90 + 600, 1755 + 180), "");                        // OK
    p.PressKey(key::kEscape);
  });
  program.Run();
  ExpectClosedCleanly(program);
}

TEST(SettingsDialog, AnotherStartWhileItIsOpenDoesNothing) {
  for (const char* command_line : {"/c", "", "/s", "/p 1234"}) {
    SCOPED_TRACE(command_line);
    HeadlessDesktop desktop;
    Store(desktop, "12", "1");
    Program first(desktop, "/c");
    WhileOpen(first, [&](HeadlessProcess&, FrmSetting& dlg) {
      // The second instance starts from inside the first one's modal step, so the dialog already
      // exists when it looks for the window titled "ScreenSaver". Whatever its command line, that
      // lookup is its only call, and it ends with code 0.
      Program second(desktop, command_line);
      second.Run();
      EXPECT_EQ(second.process.Calls(),
                (std::vector<std::string>{"FindWindowA(0, \"ScreenSaver\")"}));
      EXPECT_TRUE(second.process.Ended());
      EXPECT_EQ(second.process.ExitCode(), 0);
      EXPECT_TRUE(second.process.Errors().empty());
      EXPECT_TRUE(dlg.Loaded());
    });
    // The first step leaves the dialog open, so this second queued step runs against the same
    // dialog, and its OK stores 13.
    WhileOpen(first, [](HeadlessProcess& p, FrmSetting& dlg) {
      p.ClickScrollBar(dlg.hscSec, ScrollAction::kLineRight);
      p.ClickControl(dlg.btnOK);
    });
    first.Run();
    ExpectClosedCleanly(first);
    EXPECT_EQ(StoredInterval(desktop), "13");
  }
}

}  // namespace
}  // namespace rivo::testing
