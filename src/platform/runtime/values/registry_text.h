#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rivo::rt {

// Registry value types that hold text.
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;

// A setting as the per-user store reads it from a registry value: the value's type and the
// bytes the registry returned. Text (REG_SZ, REG_EXPAND_SZ) is UTF-16, little-endian, and need
// not end in a terminator; it ends at the first one if it does, an odd last byte is no
// character, and it comes back as UTF-8. A value of any other type reads as absent.
std::optional<std::string> RegistryText(std::uint32_t type, std::span<const std::uint8_t> bytes);

}  // namespace rivo::rt
