/*
 * Tests the "/p <handle>" preview mode on a headless desktop. The saver's form must become a
 * visible child of the host window and take the host's size. A full-screen saver must still be
 * able to start. The tests check the form and its controls, the window the desktop keeps, and the
 * exact trail of window calls the process records. They also check how the run ends when the host
 * is destroyed or when the command line names no usable host.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frames.h"
#include "program.h"
#include "slideshow/frm_saver.h"

namespace rivo::testing {
namespace {

using headless::HeadlessDesktop;

TEST(Preview, FillsTheHostsWindowAsItsChildWithTheFirstPreview) {
  HeadlessDesktop desktop;
  Hwnd host = desktop.CreateWindow("Display Properties", {300, 200, 452, 312});
  Program program(desktop, "/p " + std::to_string(host));
  program.Run();
  ASSERT_TRUE(program.process.Errors().empty());
  FrmSaver& form = *program.api.frmSaver;
  EXPECT_EQ(form.Left(), 0);
  EXPECT_EQ(form.Top(), 0);
  // The host is 452 - 300 = 152 pixels wide and 312 - 200 = 112 high; at 15 twips per pixel that
  // is 2280 x 1680 twips, matching the 152 x 112 frame checked below.
  EXPECT_EQ(form.Width(), 2280);
  EXPECT_EQ(form.Height(), 1680);
  EXPECT_EQ(form.BackColor(), 0);
  EXPECT_EQ(form.Caption(), "ScreenSaver Preview");
  for (std::int16_t i = 0; i <= 5; ++i) {
    SCOPED_TRACE(i);
    const rt::PictureBox& pic = form.picMain(i);
    EXPECT_TRUE(pic.AutoSize());
    EXPECT_EQ(pic.Left() + pic.Top() + pic.Width() + pic.Height(), 0);
    const rt::Image& preview = form.imgPreview(i);
    EXPECT_EQ(preview.Left() + preview.Top(), 0);
    EXPECT_EQ(preview.Width(), 2280);
    EXPECT_EQ(preview.Height(), 1680);
  }

  const headless::Window* window = desktop.FindWindow(form.hWnd());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->parent, host);
  EXPECT_NE(window->style & kWsChild, 0);
  EXPECT_NE(window->style & kWsVisible, 0);
  // The window's rectangle equals the host's, in the same coordinates it was created with.
  EXPECT_EQ(window->rect.left, 300);
  EXPECT_EQ(window->rect.top, 200);
  EXPECT_EQ(window->rect.right, 452);
  EXPECT_EQ(window->rect.bottom, 312);

  std::string h = std::to_string(form.hWnd());
  std::int32_t style = window->style & ~kWsVisible;  // shown only after it became a child
  // The first four recorded calls come before the preview set-up and are skipped; what follows
  // must be exactly these four calls, in this order.
  std::vector<std::string> calls(program.process.Calls().begin() + 4,
                                 program.process.Calls().end());
  EXPECT_EQ(calls,
            (std::vector<std::string>{
                "GetWindowRect(" + std::to_string(host) + ")", "GetWindowLongA(" + h + ", -16)",
                "SetWindowLongA(" + h + ", -16, " + std::to_string(style) + ")",
                "SetParent(" + h + ", " + std::to_string(host) + ")"}));
  // A preview neither changes the cursor count nor marks a screen saver as running; the next test
  // relies on the latter.
  EXPECT_EQ(desktop.cursor_display_count, 0);
  EXPECT_FALSE(desktop.screen_saver_running);
  EXPECT_TRUE(form.Timer1.Enabled());

  const rt::RgbaImage& frame = program.process.Frame(form);
  EXPECT_EQ(frame.width, 152);
  EXPECT_EQ(frame.height, 112);
  EXPECT_EQ(PreviewShown(frame), 0);
}

TEST(Preview, AHostLeftOfOrAboveTheScreenGivesItsTrueSize) {
  HeadlessDesktop desktop;
  // The host lies partly off the screen's top-left corner; the size still comes from right minus
  // left and bottom minus top, 152 x 112, not from the visible part.
  Hwnd host = desktop.CreateWindow("Display Properties", {-200, -100, -48, 12});
  Program program(desktop, "/p " + std::to_string(host));
  program.Run();
  EXPECT_EQ(program.api.frmSaver->Width(), 2280);
  EXPECT_EQ(program.api.frmSaver->Height(), 1680);
}

TEST(Preview, DoesNotKeepAFullScreenSaverFromStarting) {
  HeadlessDesktop desktop;
  Hwnd host = desktop.CreateWindow("Display Properties", {100, 100, 252, 212});
  Program preview(desktop, "/p " + std::to_string(host));
  preview.Run();
  // A second process on the same desktop, started in full-screen mode while the preview is still
  // running.
  Program saver(desktop, "/s");
  saver.Run();
  EXPECT_FALSE(saver.process.Ended());
  EXPECT_NE(saver.api.frmSaver, nullptr);
}

TEST(Preview, EndsWhenTheHostsWindowGoesAway) {
  HeadlessDesktop desktop;
  Hwnd host = desktop.CreateWindow("Display Properties", {100, 100, 252, 212});
  Program program(desktop, "/p " + std::to_string(host));
  program.Run();
  Hwnd form = program.api.frmSaver->hWnd();
  // Twelve seconds pass first, so the form's timer has been firing before the host disappears.
  desktop.Advance(12000);
  desktop.DestroyWindow(host);
  EXPECT_TRUE(program.process.Ended());
  EXPECT_EQ(program.process.ExitCode(), 0);
  EXPECT_TRUE(program.process.Errors().empty());
  const auto& calls = program.process.Calls();
  // Only the last two calls are compared: a GetWindow on the form's window, then a message posted
  // to the application window.
  std::vector<std::string> tail(calls.end() - 2, calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "GetWindow(" + std::to_string(form) + ", 4)",
                      "PostMessageA(" + std::to_string(program.process.ApplicationWindow()) +
                          ", 16, 0, 0)"}));
  // No window on the desktop may still belong to the ended process.
  for (auto& [handle, window] : desktop.Windows()) EXPECT_NE(window.process, &program.process);
}

TEST(Preview, EndsAtOnceWithoutAHostWindow) {
  // Each command line names no existing window: the handle is absent, not a number, zero, or a
  // value no window has.
  for (const char* command_line : {"/p", "/p abc", "/p 0", "/p 99999"}) {
    SCOPED_TRACE(command_line);
    HeadlessDesktop desktop;
    Program program(desktop, command_line);
    program.Run();
    EXPECT_TRUE(program.process.Ended());
    EXPECT_EQ(program.process.ExitCode(), 0);
    EXPECT_TRUE(program.process.Errors().empty());
    for (auto& [handle, window] : desktop.Windows()) EXPECT_NE(window.process, &program.process);
    // The set-up went through its steps; the form's unload then closed the owner window.
    auto names = program.process.CallNames();
    // The run ends with the same six calls as a run with a real host.
    std::vector<std::string> tail(names.end() - 6, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"GetWindowRect", "GetWindowLongA", "SetWindowLongA",
                                              "SetParent", "GetWindow", "PostMessageA"}));
  }
}

}  // namespace
}  // namespace rivo::testing
