// What rivo's installed documents tell the user about its settings: the daemon's settings
// description (rivo.xml) and the manual page, as the build makes them, against the settings table.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "module/settings_table.h"

namespace rivo {
namespace {

std::string FileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The daemon's settings program offers what the options take.
TEST(DaemonSettingsDescription, OffersTheRangeAndDefaultsOfTheSettingsTable) {
  const std::string xml = FileText(RIVO_SETTINGS_XML);
  ASSERT_FALSE(xml.empty()) << RIVO_SETTINGS_XML;
  const SettingRow& interval = kIntervalSetting;
  std::string slider = "arg=\"--duration %\"";
  std::string range = "low=\"" + std::to_string(interval.min) + "\" high=\"" +
                      std::to_string(interval.max) + "\" default=\"" +
                      std::to_string(interval.default_value) + "\"";
  EXPECT_NE(xml.find(slider), std::string::npos) << xml;
  EXPECT_NE(xml.find(range), std::string::npos) << xml;
  // A check box that passes --no-logo when cleared: the logo is shown by default.
  EXPECT_EQ(kLogoSetting.default_value, 1);
  EXPECT_NE(xml.find("arg-unset=\"--no-logo\""), std::string::npos) << xml;
}

// The manual page tells the same range and default, and its sample settings file holds the
// defaults under the table's sections and keys.
TEST(ManualPage, TellsTheRangeAndDefaultsOfTheSettingsTable) {
  const std::string page = FileText(RIVO_MANUAL_PAGE);
  ASSERT_FALSE(page.empty()) << RIVO_MANUAL_PAGE;
  const SettingRow& interval = kIntervalSetting;
  const std::string seconds = std::to_string(interval.default_value);
  EXPECT_NE(
      page.find("The time between pictures, " + std::to_string(interval.min) + " to " +
                std::to_string(interval.max) + " seconds.\nThe default is " + seconds + ".\n"),
      std::string::npos)
      << page;
  for (const SettingRow* row : kSettingRows) {
    const std::string sample = std::string("[") + row->section + "]\n" + row->key + "=" +
                               std::to_string(row->default_value) + "\n";
    EXPECT_NE(page.find(sample), std::string::npos) << sample;
  }
}

}  // namespace
}  // namespace rivo
