/*
 * Implements the runtime's numeric and text conversions. Checked integer arithmetic widens to 64
 * bits, and Narrow raises Overflow when the result doesn't fit. Float-to-integer conversion uses a
 * half-to-even rounding that doesn't depend on the floating-point mode. Text is first measured by
 * NumberLength and then parsed by ParseNumber. The text-to-integer family shares TextToInt, which
 * reports an error number rather than throwing, so its raising and optional forms differ only in
 * what they do with that number.
 */
#include "platform/runtime/values/values.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/runtime/values/runtime_error.h"

namespace rivo::rt {
namespace {

template <typename T>
T Narrow(std::int64_t v) {
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) {
    throw RuntimeError::Overflow();
  }
  return static_cast<T>(v);
}

template <typename T>
T RoundHalfEven(double v, int* error) {
  // NaN fails every comparison, so without this check it would pass the range test below.
  if (std::isnan(v)) {
    *error = err::kOverflow;
    return 0;
  }
  // Round half to even without depending on the current floating-point rounding mode.
  double floor = std::floor(v);
  double diff = v - floor;
  double r = floor;
  // For example, 2.5 stays 2 and 3.5 becomes 4; for -2.5 the floor is -3, which is odd, so the
  // result is -2.
  if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0)) r = floor + 1.0;
  // The range is tested after rounding, so for int16 32767.5 rounds to 32768 and overflows;
  // infinity gives a NaN diff, leaves r infinite and overflows here.
  if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
      r > static_cast<double>(std::numeric_limits<T>::max())) {
    *error = err::kOverflow;
    return 0;
  }
  return static_cast<T>(r);
}

template <typename T>
T RoundHalfEvenOrRaise(double v) {
  int error = 0;
  T r = RoundHalfEven<T>(v, &error);
  if (error != 0) throw RuntimeError::Overflow();
  return r;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Length of the decimal number at the start of s (sign, digits, fraction, exponent), 0 if none.
std::size_t NumberLength(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  // A sign or a point with no digits, such as "-." or ".", is no number.
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t exp_digits = 0;
    while (j < s.size() && IsDigit(s[j])) ++j, ++exp_digits;
    // An exponent without digits isn't consumed, so "1e" measures 1.
    if (exp_digits > 0) i = j;
  }
  return i;
}

// Parses a number that NumberLength accepted; a magnitude beyond double is an overflow. The
// program never changes the C locale, so strtod reads '.' as the decimal point.
double ParseNumber(std::string_view s, int* error) {
  std::string copy(s);
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(copy.c_str(), &end);
  // The text must be consumed in full, so any part strtod leaves unread counts as a type mismatch.
  if (end != copy.c_str() + copy.size()) *error = err::kTypeMismatch;
  // Underflow also sets ERANGE but returns a finite value, and that value is kept.
  if (errno == ERANGE && std::isinf(v)) *error = err::kOverflow;
  return v;
}

// Text to integer without raising: the error it would raise, or the value.
template <typename T>
T TextToInt(std::string_view text, int* error) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  std::string_view core = text.substr(b, e - b);
  // Blanks here are spaces and tabs only; trailing text such as "12abc" makes this a type
  // mismatch, while " 2.5 " rounds to 2.
  if (core.empty() || NumberLength(core) != core.size()) {
    *error = err::kTypeMismatch;
    return 0;
  }
  double v = ParseNumber(core, error);
  if (*error != 0) return 0;
  return RoundHalfEven<T>(v, error);
}

template <typename T>
T TextToIntOrRaise(std::string_view text) {
  int error = 0;
  T v = TextToInt<T>(text, &error);
  if (error != 0) throw RuntimeError(error, error == err::kOverflow ? "Overflow" : "Type mismatch");
  return v;
}

template <typename T>
std::optional<T> TryTextToInt(std::string_view text) {
  int error = 0;
  T v = TextToInt<T>(text, &error);
  if (error != 0) return std::nullopt;
  return v;
}

}  // namespace

std::int16_t AddI16(std::int16_t a, std::int16_t b) {
  // Both operands fit in 64 bits, and so does their sum, difference or, in the 32-bit forms, their
  // product, so the check sees the exact result.
  return Narrow<std::int16_t>(std::int64_t{a} + b);
}
std::int16_t SubI16(std::int16_t a, std::int16_t b) {
  return Narrow<std::int16_t>(std::int64_t{a} - b);
}
std::int16_t MulI16(std::int16_t a, std::int16_t b) {
  return Narrow<std::int16_t>(std::int64_t{a} * b);
}
std::int32_t AddI32(std::int32_t a, std::int32_t b) {
  return Narrow<std::int32_t>(std::int64_t{a} + b);
}
std::int32_t SubI32(std::int32_t a, std::int32_t b) {
  return Narrow<std::int32_t>(std::int64_t{a} - b);
}
std::int32_t MulI32(std::int32_t a, std::int32_t b) {
  return Narrow<std::int32_t>(std::int64_t{a} * b);
}

std::int16_t ToI16(std::int64_t v) {
  return Narrow<std::int16_t>(v);
}

std::int16_t CInt(double v) {
  return RoundHalfEvenOrRaise<std::int16_t>(v);
}
std::int32_t CLng(double v) {
  return RoundHalfEvenOrRaise<std::int32_t>(v);
}

float ToSingle(double v) {
  // A double just above the float maximum also raises, even where a cast would round it down.
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
    throw RuntimeError::Overflow();
  }
  return static_cast<float>(v);
}

std::int16_t TextToI16(std::string_view text) {
  return TextToIntOrRaise<std::int16_t>(text);
}
std::int32_t TextToI32(std::string_view text) {
  return TextToIntOrRaise<std::int32_t>(text);
}
std::optional<std::int16_t> TryTextToI16(std::string_view text) {
  return TryTextToInt<std::int16_t>(text);
}
std::optional<std::int32_t> TryTextToI32(std::string_view text) {
  return TryTextToInt<std::int32_t>(text);
}

double Val(std::string_view text) {
  // Only leading blanks are skipped; "12abc" reads as 12 and "abc" reads as 0, while a number
  // beyond double such as "1e999" raises Overflow.
  std::size_t b = 0;
  while (b < text.size() && IsBlank(text[b])) ++b;
  std::string_view rest = text.substr(b);
  std::size_t n = NumberLength(rest);
  if (n == 0) return 0.0;
  int error = 0;
  double v = ParseNumber(rest.substr(0, n), &error);
  if (error != 0) throw RuntimeError::Overflow();
  return v;
}

std::string DecimalText(std::int64_t v) {
  return std::to_string(v);
}

namespace {

// The byte offset of the character `count` characters into UTF-8 `text` (its size when the text
// is shorter). A character is a code point: its lead byte and the continuation bytes after it.
std::size_t CharacterOffset(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (; i < text.size() && count > 0; --count) {
    // For example, "aé" with count 2 steps past 'a' and then past the two bytes of é, ending at 3.
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

}  // namespace

std::string Mid(std::string_view text, std::size_t start1, std::size_t length) {
  // Positions start at 1; a start beyond the end yields empty text, and npos as the length takes
  // the rest.
  if (start1 == 0) throw RuntimeError::InvalidProcedureCall();
  std::size_t begin = CharacterOffset(text, start1 - 1);
  std::string_view rest = text.substr(begin);
  return std::string(rest.substr(0, CharacterOffset(rest, length)));
}

std::string Mid(std::string_view text, std::size_t start1) {
  return Mid(text, start1, std::string_view::npos);
}

std::string UCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only ASCII letters change; the bytes of multibyte UTF-8 characters are all 0x80 or higher
    // and are left as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string Trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  return std::string(text.substr(b, e - b));
}

}  // namespace rivo::rt
