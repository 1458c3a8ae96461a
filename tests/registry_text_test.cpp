// A setting's text as the per-user store reads it from the bytes of a registry value.
#include "platform/runtime/values/registry_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/values/utf16.h"

namespace rivo::rt {
namespace {

// These type numbers serve only as types that must read as absent; the two text types, kRegSz and
// kRegExpandSz, come from the included header.
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;
constexpr std::uint32_t kRegMultiSz = 7;

// UTF-16 little-endian bytes of `text`.
std::vector<std::uint8_t> Bytes(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  for (char16_t c : text) {
    // Low byte first: u"5" becomes 0x35, 0x00.
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return bytes;
}

// Taking a vector lets the tests pass byte lists in braces, such as {'9'}.
std::optional<std::string> Read(std::uint32_t type, const std::vector<std::uint8_t>& bytes) {
  return RegistryText(type, bytes);
}

TEST(RegistryText, TextTypesReadUpToTheirFirstTerminatorAsUtf8) {
  struct Case {
    std::u16string stored;
    std::string text;
  };
  // The explicit lengths keep the embedded terminators, which a plain u"" literal would cut off at
  // the first null.
  const Case cases[] = {
      {std::u16string(u"5\0", 2), "5"},
      {u"42", "42"},  // without a terminator
      {std::u16string(u"12\0"
                      u"99\0",
                      6),
       "12"},
      {std::u16string(u"\0", 1), ""},
      {u"", ""},
      {u" 12 ", " 12 "},
      {u"\u79d2", "\xe7\xa7\x92"},
      {u"\U0001F600", "\xf0\x9f\x98\x80"},
  };
  for (std::uint32_t type : {kRegSz, kRegExpandSz}) {
    for (const Case& c : cases) EXPECT_EQ(Read(type, Bytes(c.stored)), c.text);
  }
}

TEST(RegistryText, AnOddLastByteIsNoCharacter) {
  std::vector<std::uint8_t> bytes = Bytes(u"73");
  // Three bytes: the pair 0x37 0x00 reads as "7", and the lone trailing '4' is dropped.
  bytes.push_back('4');
  EXPECT_EQ(Read(kRegSz, bytes), "73");
  EXPECT_EQ(Read(kRegSz, {'9'}), "");
}

TEST(RegistryText, UnpairedSurrogatesBecomeTheReplacementCharacter) {
  const std::string replacement = "\xef\xbf\xbd";
  EXPECT_EQ(Read(kRegSz, Bytes(u"1\xD800"
                               u"2")),
            "1" + replacement + "2");
  EXPECT_EQ(Read(kRegSz, Bytes(u"\xDC00")), replacement);
  EXPECT_EQ(Read(kRegSz, Bytes(u"\xD800")), replacement);  // at the very end
  // The first 0xDBFF is followed by another high surrogate, so it stands alone and becomes U+FFFD;
  // the pair 0xDBFF 0xDFFF then decodes to U+10FFFF, four bytes of UTF-8.
  EXPECT_EQ(Read(kRegSz, Bytes(u"\xDBFF\xDBFF\xDFFF")), replacement + "\xf4\x8f\xbf\xbf");
}

TEST(RegistryText, OtherTypesReadAsAbsent) {
  std::vector<std::uint8_t> five = Bytes(u"5");
  // The list includes 0, the largest 32-bit value and several non-text types between them; none of
  // these may read as text, even with valid UTF-16 bytes.
  for (std::uint32_t type : {0u, kRegBinary, kRegDword, kRegMultiSz, 11u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Read(type, five), std::nullopt) << "type " << type;
  }
}

}  // namespace
}  // namespace rivo::rt
