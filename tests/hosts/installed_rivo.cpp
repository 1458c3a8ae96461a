#include "installed_rivo.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace rivo::testing {

InstalledRivo::InstalledRivo() {
  char pattern[] = "/tmp/rivo-hosts-test-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a throwaway folder");
  root_ = pattern;
  // The program and the theme file where the package puts them (the package test checks that
  // it does). Copied, not installed with CMake, which writes its list of installed files into the
  // build tree: tests running side by side, or as another user, would fight over it.
  namespace fs = std::filesystem;
  for (const std::string& folder :
       {ProgramFolder(), ThemeFolder(), Home(), ConfigFolder(), RuntimeFolder()}) {
    fs::create_directories(folder);
  }
  fs::copy_file(RIVO_PROGRAM, Program());
  fs::copy_file(RIVO_THEME_FILE, ThemeFolder() + "/rivo.desktop");
  // The runtime folder is the user's alone, as a login makes it.
  chmod(RuntimeFolder().c_str(), 0700);
}

InstalledRivo::~InstalledRivo() {
  std::filesystem::remove_all(root_);
}

void InstalledRivo::WriteSettings(const std::string& config_folder, const std::string& text) {
  std::filesystem::create_directories(config_folder + "/rivo");
  std::ofstream(config_folder + "/rivo/settings.ini") << text;
}

std::map<std::string, std::string> InstalledRivo::Environment(const std::string& display) const {
  return {{"DISPLAY", display},
          {"HOME", Home()},
          {"XDG_CONFIG_HOME", ConfigFolder()},
          {"XDG_DATA_HOME", DataFolder()},
          {"XDG_RUNTIME_DIR", RuntimeFolder()},
          {"XDG_CACHE_HOME", ""},
          {"DBUS_SESSION_BUS_ADDRESS", ""},
          {"XSCREENSAVER_WINDOW", ""}};
}

}  // namespace rivo::testing
