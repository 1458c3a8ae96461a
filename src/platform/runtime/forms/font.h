#pragma once

#include <string>

namespace rivo::rt {

struct Font {
  std::string name = "Arial";  // UTF-8
  float size_pt = 9.75f;
  int weight = 400;
  int charset = 0;  // 0 Western, 128 Shift-JIS
  bool operator==(const Font&) const = default;
};

}  // namespace rivo::rt
