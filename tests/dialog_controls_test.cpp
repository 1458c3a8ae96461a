/*
 * Tests a form holding a horizontal scroll bar and a check box, run on a 1024x768 headless desktop
 * through a headless process whose runtime shows the form. BarForm fixes the bar's range at 2..60
 * with a large change of 10 and a value of 30, and counts each Change event it gets. Open starts
 * the process and shows the form. The tests check three things: out-of-range values are refused
 * with an error and change nothing, Change comes only when the value really moves, and Alt+F4
 * unloads a form only when the form has a title bar.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/headless/headless_desktop.h"
#include "platform/headless/headless_process.h"
#include "platform/runtime/dispatch/runtime.h"
#include "platform/runtime/forms/controls.h"

namespace rivo::rt {
namespace {

using headless::HeadlessDesktop;
using headless::HeadlessProcess;

class BarForm : public Form {
 public:
  explicit BarForm(Runtime& rt)
      : Form(rt, "frmBar"), bar(Add<HScrollBar>("bar")), box(Add<CheckBox>("box")) {
    // Min and Max are set before the value, so 30 already lies inside 2..60 when SetValue checks
    // it.
    bar.SetMin(2);
    bar.SetMax(60);
    bar.SetLargeChange(10);
    bar.SetValue(30);
    // The handler is attached after SetValue(30), so the starting value adds nothing to the count.
    bar.Change = [this] { ++changes; };
  }
  HScrollBar& bar;
  CheckBox& box;
  int changes = 0;
};

struct DialogControlsTest : ::testing::Test {
  HeadlessDesktop desktop{1024, 768};
  HeadlessProcess process{desktop, ""};
  Runtime& rt = process.Runtime();
  std::shared_ptr<BarForm> form = std::make_shared<BarForm>(rt);

  void Open() {
    process.Start([&] { rt.Show(*form); });
  }
};

TEST_F(DialogControlsTest, ValuesOutsideTheirRangeAreInvalidAndChangeNothing) {
  Open();
  struct Case {
    const char* name;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"scroll bar below Min", [&] { form->bar.SetValue(1); }},
      {"scroll bar above Max", [&] { form->bar.SetValue(61); }},
      {"check box 3", [&] { form->box.SetValue(3); }},
      {"check box -1", [&] { form->box.SetValue(-1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.set();
      FAIL() << "accepted";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), err::kInvalidPropertyValue);
      EXPECT_STREQ(e.what(), "Invalid property value");
    }
    // Every case is checked against the constructor's values: bar 30, check box 0 and no Change.
    EXPECT_EQ(form->bar.Value(), 30);
    EXPECT_EQ(form->box.Value(), 0);
    EXPECT_EQ(form->changes, 0);
  }
}

TEST_F(DialogControlsTest, ChangeComesOnlyWhenTheValueChangesAndNeverWhileTheThumbMoves) {
  Open();
  // Setting the value the bar already holds must not count as a change.
  form->bar.SetValue(30);  // the same value
  EXPECT_EQ(form->changes, 0);
  process.ClickScrollBar(form->bar, ScrollAction::kLineLeft);
  EXPECT_EQ(form->changes, 1);
  form->bar.SetValue(2);
  // The count of 2 comes from the line-left click and from SetValue(2). A page-left click while
  // the bar is at Min must add nothing.
  process.ClickScrollBar(form->bar, ScrollAction::kPageLeft);  // at Min already
  EXPECT_EQ(form->changes, 2);
  // Drags move only the thumb. The value is still 2 when the thumb is released there, so neither
  // the drags nor the release bring a Change.
  process.DragThumb(form->bar, 20);
  process.DragThumb(form->bar, 2);
  process.ReleaseThumb(form->bar);  // back where it started
  EXPECT_EQ(form->changes, 2);
  // A release with no thumb held adds no Change and leaves no drag position behind.
  process.ReleaseThumb(form->bar);  // nothing held
  EXPECT_EQ(form->changes, 2);
  EXPECT_FALSE(form->bar.ThumbDragPosition().has_value());
}

TEST_F(DialogControlsTest, AltF4ClosesOnlyAWindowWithATitleBar) {
  // The border style is set before Open, so the form is shown without a title bar.
  form->SetBorderStyle(BorderStyle::kNone);
  Open();
  process.PressKey(key::kF4, key::kAltMask);
  EXPECT_TRUE(form->Loaded());
  process.PressKey(key::kF4);
  EXPECT_TRUE(form->Loaded());

  // A second process on the same desktop shows a fixed-dialog form. Alt+F4 unloads that form, and
  // the process then ends.
  HeadlessProcess other(desktop, "");
  auto dialog = std::make_shared<BarForm>(other.Runtime());
  dialog->SetBorderStyle(BorderStyle::kFixedDialog);
  other.Start([&] { other.Runtime().Show(*dialog); });
  other.PressKey(key::kF4, key::kAltMask);
  EXPECT_FALSE(dialog->Loaded());
  EXPECT_TRUE(other.Ended());
}

}  // namespace
}  // namespace rivo::rt
