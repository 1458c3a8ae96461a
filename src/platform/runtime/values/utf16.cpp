/*
 * Converts UTF-16 to UTF-8 one unit at a time. A valid surrogate pair is joined into one code
 * point, a lone surrogate becomes U+FFFD, and Append encodes each code point in one to four bytes.
 */
#include "platform/runtime/values/utf16.h"

namespace rivo::rt {

namespace {

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

void Append(std::string& out, char32_t cp) {
  // The thresholds 0x80, 0x800 and 0x10000 are the largest values that fit in one, two and three
  // UTF-8 bytes plus one.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char16_t c = utf16[i];
    if (IsHighSurrogate(c) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      // Each surrogate contributes 10 bits; for example, D83D followed by DE00 gives 0x10000 +
      // 0xF400 + 0x200 = 0x1F600.
      char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                    (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
      Append(out, cp);
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      Append(out, 0xFFFD);
    } else {
      Append(out, c);
    }
  }
  return out;
}

}  // namespace rivo::rt
