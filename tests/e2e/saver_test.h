// What every end-to-end test starts from and leaves behind: no saver running, settings and the
// desktop's password flag as the test sets them, all restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "desktop.h"
#include "pictures.h"
#include "registry_value.h"
#include "saver_process.h"

namespace rivo::e2e {

class SaverTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts rivo.scr with `arguments` and waits for its full-screen window to be active and to
  // show picture 0.
  std::unique_ptr<SaverProcess> StartFullScreen(const std::wstring& arguments = L"/s");
  // Waits for the saver to end and checks what it leaves: no window, the cursor shown, the
  // running flag clear, exit status 0.
  void ExpectEndedCleanly(const SaverProcess& saver);
  // Waits for the full-screen saver's window to come up and be active, ends it with Escape and
  // checks that it ended cleanly. Wrap in ASSERT_NO_FATAL_FAILURE where the test must stop.
  void ExpectFullScreenUntilEscape(const SaverProcess& saver);
  // The screen until `done` holds for it, or the last one seen.
  Image WaitForScreen(const std::function<bool(const Image&)>& done, DWORD ms);

  RegistryValue interval_{kIntervalKey, kIntervalName};
  RegistryValue logo_{kLogoKey, kLogoName};
  RegistryValue password_{kDesktopKey, kPasswordName};
};

// Names parameterised cases after their `name` field.
struct ParamName {
  template <typename T>
  std::string operator()(const testing::TestParamInfo<T>& p) const {
    return p.param.name;
  }
};

// How long the saver may take to come up or go away under Wine on a busy machine: well above
// what a loaded machine needs, so that only a fault runs them out.
inline constexpr DWORD kStartMs = 60000;
inline constexpr DWORD kEndMs = 30000;
// How long a saver that must not react is watched.
inline constexpr DWORD kSettleMs = 700;

}  // namespace rivo::e2e
