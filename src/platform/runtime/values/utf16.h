#pragma once

#include <string>
#include <string_view>

namespace rivo::rt {

// UTF-16 text, as Windows keeps it, to the runtime's UTF-8. A surrogate without its partner
// becomes U+FFFD, as the system's own conversion makes it, so that text read here and text
// read through the system never differ.
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace rivo::rt
