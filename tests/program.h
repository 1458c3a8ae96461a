#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_desktop.h"
#include "platform/headless/headless_process.h"
#include "startup/saver_api.h"

namespace rivo::testing {

// One run of the saver on a headless desktop: a process with its command line and the module.
struct Program {
  Program(headless::HeadlessDesktop& desktop, std::string command_line)
      : process(desktop, std::move(command_line)), api(process.Runtime(), process) {}
  // A step queued for a dialog that never came up would leave its checks unmade.
  ~Program() { EXPECT_EQ(process.PendingModalSteps(), 0u) << "a queued dialog step never ran"; }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  Program& Run() {
    api.Run();
    return *this;
  }
  headless::HeadlessProcess process;
  SaverApi api;
};

inline constexpr const char* kDesktopKey = "Control Panel\\desktop";

}  // namespace rivo::testing
