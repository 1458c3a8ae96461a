// The end-to-end test program: runs under Wine (or on Windows) beside the saver it starts.
//
//   rivo_e2e.exe --rivo-scr=<path to rivo.scr> [--screenshots=<folder>]
//                [--stand-in-password=<path to the tests' password.cpl>] [GoogleTest options]
//
// RIVO_SCR and RIVO_E2E_SCREENSHOTS in the environment stand in for the options. With a folder
// for screenshots, the screen at a test's first failure is kept there.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "desktop.h"
#include "saver_process.h"
#include "stand_in_password.h"

namespace {

// Keeps what the screen showed when a test first failed, as <suite>.<test>.bmp in `folder`.
class ScreenAtFailure : public testing::EmptyTestEventListener {
 public:
  explicit ScreenAtFailure(std::wstring folder) : folder_(std::move(folder)) {}

  void OnTestStart(const testing::TestInfo&) override { saved_ = false; }
  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (saved_ || !result.failed()) return;
    saved_ = true;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return;
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    rivo::e2e::PumpMessages(300);  // let windows that have just come up finish drawing
    rivo::e2e::SaveBitmap(rivo::e2e::CaptureScreen(),
                          folder_ + L"\\" + std::wstring(name.begin(), name.end()) + L".bmp");
  }

 private:
  std::wstring folder_;
  bool saved_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--report-saver-running") == 0) {
    return rivo::e2e::ReportSaverRunningFlag();
  }
  testing::InitGoogleTest(&argc, argv);
  // Listing the cases (CTest does, to know them) needs no saver.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  std::string path;
  std::string screenshots;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rivo-scr=", 11) == 0) path = argv[i] + 11;
    if (std::strncmp(argv[i], "--screenshots=", 14) == 0) screenshots = argv[i] + 14;
    if (std::strncmp(argv[i], "--stand-in-password=", 20) == 0) {
      rivo::e2e::StandInPasswordPath() = rivo::e2e::WindowsPath(argv[i] + 20);
    }
  }
  if (path.empty() && std::getenv("RIVO_SCR") != nullptr) path = std::getenv("RIVO_SCR");
  if (path.empty()) {
    std::cerr << "rivo_e2e: name rivo.scr with --rivo-scr=<path> or RIVO_SCR\n";
    return 2;
  }
  rivo::e2e::SetSaverPath(rivo::e2e::WindowsPath(path));
  if (GetFileAttributesW(rivo::e2e::SaverPath().c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::cerr << "rivo_e2e: " << path << " does not exist\n";
    return 2;
  }
  if (const char* folder = std::getenv("RIVO_E2E_SCREENSHOTS");
      screenshots.empty() && folder != nullptr) {
    screenshots = folder;
  }
  if (!screenshots.empty()) {
    testing::UnitTest::GetInstance()->listeners().Append(
        new ScreenAtFailure(rivo::e2e::WindowsPath(screenshots)));
  }
  // The test's own windows and the coordinates it sends are in real pixels.
  SetProcessDPIAware();
  return RUN_ALL_TESTS();
}
