#pragma once

#include <string>
#include <string_view>

namespace rivo::win32 {

// The runtime keeps text as UTF-8; the Unicode window API takes UTF-16. Invalid input bytes
// become U+FFFD rather than being dropped.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace rivo::win32
