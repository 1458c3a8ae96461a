#include "platform/front_end/setting_text.h"

namespace rivo::front_end {

std::optional<int> SettingValue(const SettingRow& row, std::string_view text) {
  if (text.empty()) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > row.max) return std::nullopt;  // also keeps a long run of digits from overflowing
  }
  if (value < row.min) return std::nullopt;
  return static_cast<int>(value);
}

std::string AcceptedValues(const SettingRow& row) {
  std::string text;
  if (row.max - row.min <= 2) {
    // A switch: its few values one by one.
    for (int v = row.min; v <= row.max; ++v) {
      if (v > row.min) text += v == row.max ? " or " : ", ";
      text += std::to_string(v);
    }
    return text;
  }
  text = "whole ";
  text += *row.unit ? row.unit : "numbers";
  return text + " from " + std::to_string(row.min) + " to " + std::to_string(row.max);
}

}  // namespace rivo::front_end
