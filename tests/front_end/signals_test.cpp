// The signals the front end takes: an ending signal that arrives together with SIGUSR1 ends the
// program; SIGUSR1 alone starts the slideshow again.

#include "platform/front_end/signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <string>

namespace rivo::front_end {
namespace {

sigset_t CurrentMask() {
  sigset_t mask;
  sigprocmask(SIG_SETMASK, nullptr, &mask);
  return mask;
}

// The signals are taken for this process while a test runs, and given back after it.
class SignalsTaken : public ::testing::TestWithParam<int> {
 protected:
  ~SignalsTaken() override { sigprocmask(SIG_SETMASK, &mask_, nullptr); }

  sigset_t mask_ = CurrentMask();  // before the signals are taken
  Signals signals_;
};

TEST_P(SignalsTaken, AnEndingSignalWithSigusr1EndsIt) {
  ASSERT_GE(signals_.Fd(), 0);
  signals_.HandOver();
  // Both wait before the loop reads them, in the kernel's order: the lower number first.
  raise(GetParam());
  raise(SIGUSR1);
  EXPECT_EQ(signals_.Take(), Signals::Came::kEnd);
  EXPECT_EQ(signals_.Take(), Signals::Came::kNothing);
}

INSTANTIATE_TEST_SUITE_P(FrontEnd, SignalsTaken, ::testing::Values(SIGINT, SIGHUP, SIGTERM),
                         [](const auto& p) { return std::string(sigabbrev_np(p.param)); });

TEST_F(SignalsTaken, Sigusr1AloneStartsItAgain) {
  signals_.HandOver();
  raise(SIGUSR1);
  EXPECT_EQ(signals_.Take(), Signals::Came::kRestart);
  EXPECT_EQ(signals_.Take(), Signals::Came::kNothing);
}

}  // namespace
}  // namespace rivo::front_end
