/*
 * Decodes the raw bytes of a text registry value as little-endian UTF-16 up to the first
 * terminator, then converts them to UTF-8.
 */
#include "platform/runtime/values/registry_text.h"

#include "platform/runtime/values/utf16.h"

namespace rivo::rt {

std::optional<std::string> RegistryText(std::uint32_t type, std::span<const std::uint8_t> bytes) {
  if (type != kRegSz && type != kRegExpandSz) return std::nullopt;
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The low byte comes first; for an odd count the loop condition drops the last byte.
    auto c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (c == u'\0') break;
    text += c;
  }
  return Utf16ToUtf8(text);
}

}  // namespace rivo::rt
