#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "module/settings_table.h"

namespace rivo::front_end {

// A setting as the command line and the hand-edited settings file write it: a whole decimal
// number, without sign or blanks, inside the setting's range. Anything else gives nullopt.
std::optional<int> SettingValue(const SettingRow& row, std::string_view text);

// What SettingValue accepts, for messages: "whole seconds from 2 to 60", "0, 1 or 2".
std::string AcceptedValues(const SettingRow& row);

}  // namespace rivo::front_end
