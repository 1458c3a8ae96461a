#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rivo::win32 {

// The per-user settings store in the registry: a setting lives under
// HKEY_CURRENT_USER\Software\<app>\<section> as the string value <key>. Text is UTF-8 here and
// UTF-16 in the registry.

// The stored text; nullopt when the key or value is absent or holds something other than text.
std::optional<std::string> ReadRegistrySetting(std::string_view app, std::string_view section,
                                               std::string_view key);
// Creates the key as needed and stores the text; false when the registry refuses.
bool WriteRegistrySetting(std::string_view app, std::string_view section, std::string_view key,
                          std::string_view text);

}  // namespace rivo::win32
