#pragma once

// rivo as its Debian package lays it out (the program and the theme file of this build), in a
// throwaway folder, with a throwaway home and XDG folders for the host that runs it. Everything
// goes with this object.

#include <map>
#include <string>

namespace rivo::testing {

class InstalledRivo {
 public:
  InstalledRivo();
  ~InstalledRivo();
  InstalledRivo(const InstalledRivo&) = delete;
  InstalledRivo& operator=(const InstalledRivo&) = delete;

  // The folder the package puts the program in, and the program there.
  std::string ProgramFolder() const { return root_ + "/usr/libexec/xscreensaver"; }
  std::string Program() const { return ProgramFolder() + "/rivo"; }
  // The package's data folder, holding applications/screensavers/rivo.desktop: a host finds the
  // theme file here when this is its XDG_DATA_HOME.
  std::string DataFolder() const { return root_ + "/usr/share"; }
  std::string ThemeFolder() const { return DataFolder() + "/applications/screensavers"; }
  std::string Home() const { return root_ + "/home"; }
  std::string ConfigFolder() const { return root_ + "/config"; }  // for XDG_CONFIG_HOME
  std::string RuntimeFolder() const { return root_ + "/run"; }    // for XDG_RUNTIME_DIR
  // A file of the test's own in the throwaway folder.
  std::string Scratch(const std::string& name) const { return root_ + "/" + name; }

  // Writes rivo's settings file into a config folder (Home() + "/.config", ConfigFolder()).
  static void WriteSettings(const std::string& config_folder, const std::string& text);

  // The environment of a host run as a new user would: the throwaway home and XDG folders, and
  // no bus, daemon window or settings of the test's caller.
  std::map<std::string, std::string> Environment(const std::string& display) const;

 private:
  std::string root_;
};

}  // namespace rivo::testing
