// The installer's test program: installs, upgrades and removes rivo.msi under Wine (or on
// Windows) and checks the result from outside, as a user and the system see it.
//
//   rivo_installer_test.exe --rivo-scr=<rivo.scr> --msi=<rivo.msi> --older-msi=<older .msi>
//                           --failing-msi=<.msi that fails late> [GoogleTest options]
#include <windows.h>

#include <cstring>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "desktop.h"
#include "package.h"
#include "saver_process.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--report-saver-running") == 0) {
    return rivo::e2e::ReportSaverRunningFlag();
  }
  testing::InitGoogleTest(&argc, argv);

  rivo::e2e::TestFiles& files = rivo::e2e::Files();
  const struct {
    const char* option;
    std::wstring* path;
  } options[] = {{"--rivo-scr=", &files.saver},
                 {"--msi=", &files.msi},
                 {"--older-msi=", &files.older_msi},
                 {"--failing-msi=", &files.failing_msi}};
  for (int i = 1; i < argc; ++i) {
    for (const auto& o : options) {
      std::size_t length = std::strlen(o.option);
      if (std::strncmp(argv[i], o.option, length) == 0) {
        *o.path = rivo::e2e::WindowsPath(argv[i] + length);
      }
    }
  }
  if (!GTEST_FLAG_GET(list_tests)) {
    for (const auto& o : options) {
      if (!rivo::e2e::FileExists(*o.path)) {
        std::cerr << "rivo_installer_test: name an existing file with " << o.option << "<path>\n";
        return 2;
      }
    }
  }
  // The saver the tests start, and look for among the running processes, is the installed one.
  rivo::e2e::SetSaverPath(rivo::e2e::InstallFolder() + L"\\rivo.scr");
  SetProcessDPIAware();
  return RUN_ALL_TESTS();
}
