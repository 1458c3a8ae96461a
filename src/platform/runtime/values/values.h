#pragma once

// Values as the forms runtime keeps them: properties are single-precision floats, expressions are
// evaluated in double precision, and 16- and 32-bit integer arithmetic and conversions are
// overflow-checked with rounding half to even. Every conversion in the program goes through here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rivo::rt {

// Checked integer arithmetic; a result out of range raises Overflow.
std::int16_t AddI16(std::int16_t a, std::int16_t b);
std::int16_t SubI16(std::int16_t a, std::int16_t b);
std::int16_t MulI16(std::int16_t a, std::int16_t b);
std::int32_t AddI32(std::int32_t a, std::int32_t b);
std::int32_t SubI32(std::int32_t a, std::int32_t b);
std::int32_t MulI32(std::int32_t a, std::int32_t b);

// Narrowing of an integer; out of range raises Overflow.
std::int16_t ToI16(std::int64_t v);

// Float to integer, rounding half to even; out of range (or NaN) raises Overflow.
std::int16_t CInt(double v);
std::int32_t CLng(double v);

// Stores an expression's value into a single-precision property; a value that does not fit
// (or is not a number) raises Overflow.
float ToSingle(double v);

// Text to integer: optional blanks around, an optional sign, digits with an optional fraction and
// exponent, rounded half to even. Anything else (the empty text too) raises Type mismatch; a number
// out of range raises Overflow.
std::int16_t TextToI16(std::string_view text);
std::int32_t TextToI32(std::string_view text);
// The same conversions for a caller that has a fallback: nullopt where they would raise.
std::optional<std::int16_t> TryTextToI16(std::string_view text);
std::optional<std::int32_t> TryTextToI32(std::string_view text);

// The numeric value of a text: its leading decimal number, 0 when there is none. Only decimal
// digits are read: never hexadecimal, "inf" or "nan".
double Val(std::string_view text);

// Plain decimal text of an integer: optional minus sign and digits, no blanks, no grouping.
std::string DecimalText(std::int64_t v);

// Text helpers with the runtime's rules.
// Positions and lengths count characters of the UTF-8 text, not bytes; the first is 1.
std::string Mid(std::string_view text, std::size_t start1, std::size_t length);
std::string Mid(std::string_view text, std::size_t start1);
std::string UCase(std::string_view text);
std::string Trim(std::string_view text);  // blanks only

}  // namespace rivo::rt
