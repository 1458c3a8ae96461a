// The end-to-end test program: runs under Wine (or on Windows) beside the saver it starts.
//
//   rivo_e2e.exe --rivo-scr=<path to rivo.scr> [GoogleTest options]
//
// RIVO_SCR in the environment names the saver when the option is absent.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "desktop.h"
#include "saver_process.h"

namespace {

// Under Wine, with no window manager on the virtual screen, let Wine draw window frames itself,
// so that a dialog has a close box a click can reach. Read by each process Wine starts.
void LetWineDrawWindowFrames() {
  if (!rivo::e2e::RunningUnderWine()) return;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  const wchar_t no[] = L"N";
  RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(no), sizeof(no));
  RegCloseKey(key);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--report-saver-running") == 0) {
    return rivo::e2e::ReportSaverRunningFlag();
  }
  testing::InitGoogleTest(&argc, argv);
  LetWineDrawWindowFrames();

  std::string path;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rivo-scr=", 11) == 0) path = argv[i] + 11;
  }
  if (path.empty() && std::getenv("RIVO_SCR") != nullptr) path = std::getenv("RIVO_SCR");
  if (path.empty()) {
    std::cerr << "rivo_e2e: name rivo.scr with --rivo-scr=<path> or RIVO_SCR\n";
    return 2;
  }
  rivo::e2e::SetSaverPath(std::wstring(path.begin(), path.end()));
  if (GetFileAttributesW(rivo::e2e::SaverPath().c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::cerr << "rivo_e2e: " << path << " does not exist\n";
    return 2;
  }
  // The test's own windows and the coordinates it sends are in real pixels.
  SetProcessDPIAware();
  return RUN_ALL_TESTS();
}
