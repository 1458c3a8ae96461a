// The message loop and the modal loop with the runtime's timers, and the hidden owner window.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/runtime/forms/controls.h"
#include "platform/runtime/forms/form.h"
#include "platform/runtime/values/runtime_error.h"
#include "platform/win32/win32_process.h"

namespace rivo::win32 {
namespace {

// A program whose one form carries timers; the test says what their ticks do.
class TimerProgram : public ::testing::Test {
 protected:
  rt::Timer& AddTimer(const char* name, std::int32_t interval) {
    rt::Timer& t = form_->Add<rt::Timer>(name);
    t.SetInterval(interval);
    return t;
  }
  // Starts the program: Main loads the form and returns; the timers then drive it.
  int Run() {
    process_.Runtime().Start([&] {
      process_.Runtime().Load(*form_);
      started_at_ = process_.Runtime().Now();
    });
    return process_.RunUntilEnded();
  }
  void End() { process_.Runtime().Unload(*form_); }

  Win32Process process_{GetModuleHandleW(nullptr), ""};
  std::shared_ptr<rt::Form> form_ = std::make_shared<rt::Form>(process_.Runtime(), "frmTimers");
  std::uint64_t started_at_ = 0;
};

TEST_F(TimerProgram, TicksComeOneIntervalApartAndTheLoopSleepsBetween) {
  std::vector<std::uint64_t> ticks;
  rt::Timer& timer = AddTimer("tmrTick", 60);
  timer.Tick = [&] {
    ticks.push_back(process_.Runtime().Now());
    if (ticks.size() == 4) End();
  };
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(ticks.size(), 4u);
  std::uint64_t previous = started_at_;
  for (std::uint64_t t : ticks) {
    EXPECT_GE(t - previous, 60u);
    previous = t;
  }
  // One wake-up per tick and a few for the window's own messages; a loop that polled would
  // wake hundreds of times in a quarter of a second.
  EXPECT_LE(process_.Wakeups(), 20);
}

TEST_F(TimerProgram, ZeroOrNegativeIntervalsRaiseNothing) {
  int zero_ticks = 0, negative_ticks = 0, stopper_ticks = 0;
  AddTimer("tmrZero", 0).Tick = [&] { ++zero_ticks; };
  AddTimer("tmrNegative", -5).Tick = [&] { ++negative_ticks; };
  AddTimer("tmrStop", 50).Tick = [&] {
    if (++stopper_ticks == 3) End();
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(stopper_ticks, 3);
  EXPECT_EQ(zero_ticks, 0);
  EXPECT_EQ(negative_ticks, 0);
}

TEST_F(TimerProgram, TheLongestIntervalWaitsWithoutSpinning) {
  int long_ticks = 0, stopper_ticks = 0;
  AddTimer("tmrLong", 2147483647).Tick = [&] { ++long_ticks; };
  AddTimer("tmrStop", 40).Tick = [&] {
    if (++stopper_ticks == 3) End();
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(long_ticks, 0);
  EXPECT_LE(process_.Wakeups(), 20);
}

TEST_F(TimerProgram, ALoneLongTimerKeepsTheProgramAsleepUntilItsWindowIsClosed) {
  int ticks = 0;
  AddTimer("tmrLong", 2147483647).Tick = [&] { ++ticks; };
  process_.Runtime().Start([&] {
    process_.Runtime().Load(*form_);
    process_.Runtime().Show(*form_);
  });
  HWND hwnd = process_.WindowOf(*form_);
  ASSERT_NE(hwnd, nullptr);
  // The close arrives later, from outside the program.
  static HWND target;
  target = hwnd;
  SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    PostMessageW(target, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(process_.RunUntilEnded(), 0);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_LE(process_.Wakeups(), 20);
}

TEST_F(TimerProgram, ModalShowReturnsWhenTheFormIsUnloadedByItsOwnEvent) {
  int ticks = 0;
  bool returned_after_unload = false;
  AddTimer("tmrClose", 30).Tick = [&] {
    if (++ticks == 2) End();
  };
  process_.Runtime().Start([&] {
    process_.Runtime().Show(*form_, 1);
    returned_after_unload = !form_->Loaded();
  });
  EXPECT_TRUE(process_.Runtime().Ended());  // Main returned with no form left
  EXPECT_EQ(process_.RunUntilEnded(), 0);
  EXPECT_EQ(ticks, 2);
  EXPECT_TRUE(returned_after_unload);
}

// Closes the message box titled `title` of this process once it has been up for `ms`.
std::thread CloseBoxAfter(const wchar_t* title, DWORD ms, std::atomic<bool>& seen) {
  return std::thread([title, ms, &seen] {
    for (int i = 0; i < 1000; ++i) {  // up to 20 s
      if (HWND box = FindWindowW(L"#32770", title)) {
        seen = true;
        Sleep(ms);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(20);
    }
  });
}

// A dialog's own loop (the password prompt's, a message box's) delivers the ticks of the other
// timers; the timer whose event opened the dialog does not tick again inside it.
TEST_F(TimerProgram, TicksGoOnWhileADialogRunsItsOwnLoop) {
  int opener_ticks = 0, ticks_behind = 0;
  bool box_up = false;
  AddTimer("tmrOpen", 30).Tick = [&] {
    ++opener_ticks;
    box_up = true;
    MessageBoxW(nullptr, L"Ticks go on behind this box", L"Rivo loop test", MB_OK);
    box_up = false;
    End();
  };
  AddTimer("tmrBehind", 40).Tick = [&] {
    if (box_up) ++ticks_behind;
  };
  std::atomic<bool> seen = false;
  std::thread closer = CloseBoxAfter(L"Rivo loop test", 400, seen);
  EXPECT_EQ(Run(), 0);
  closer.join();
  EXPECT_TRUE(seen);
  EXPECT_EQ(opener_ticks, 1);
  EXPECT_GE(ticks_behind, 4);
}

// The top-level handler's message box runs a loop of its own too: no timer ticks behind it.
TEST_F(TimerProgram, NoTimerTicksBehindTheErrorMessage) {
  int ticks = 0, ticks_at_error = -1;
  AddTimer("tmrCount", 30).Tick = [&] { ++ticks; };
  AddTimer("tmrFail", 100).Tick = [&] {
    ticks_at_error = ticks;
    throw rt::RuntimeError::Overflow();
  };
  std::atomic<bool> seen = false;
  std::thread closer = CloseBoxAfter(L"Rivo", 400, seen);
  EXPECT_EQ(Run(), 1);
  closer.join();
  EXPECT_TRUE(seen);
  EXPECT_GE(ticks_at_error, 1);
  EXPECT_EQ(ticks, ticks_at_error);
}

TEST(ApplicationWindow, OwnsEveryFormAndClosingItEndsTheProgram) {
  Win32Process process(GetModuleHandleW(nullptr), "");
  auto first = std::make_shared<rt::Form>(process.Runtime(), "frmFirst");
  auto second = std::make_shared<rt::Form>(process.Runtime(), "frmSecond");
  process.Runtime().Start([&] {
    process.Runtime().Show(*first);
    process.Runtime().Show(*second);
  });
  HWND app = process.ApplicationWindow();
  HWND a = process.WindowOf(*first), b = process.WindowOf(*second);
  ASSERT_TRUE(app && a && b);
  EXPECT_EQ(GetWindow(a, GW_OWNER), app);
  EXPECT_EQ(GetWindow(b, GW_OWNER), app);
  EXPECT_FALSE(IsWindowVisible(app));

  PostMessageA(app, WM_CLOSE, 0, 0);
  EXPECT_EQ(process.RunUntilEnded(), 0);
  EXPECT_TRUE(process.Runtime().Ended());
  EXPECT_FALSE(first->Loaded() || second->Loaded());
  EXPECT_FALSE(IsWindow(a) || IsWindow(b) || IsWindow(app));
}

TEST(ApplicationWindow, QuitMessageEndsTheProgramToo) {
  Win32Process process(GetModuleHandleW(nullptr), "");
  auto form = std::make_shared<rt::Form>(process.Runtime(), "frmQuit");
  process.Runtime().Start([&] { process.Runtime().Show(*form); });
  PostQuitMessage(3);
  EXPECT_EQ(process.RunUntilEnded(), 3);
  EXPECT_FALSE(form->Loaded());
}

}  // namespace
}  // namespace rivo::win32
