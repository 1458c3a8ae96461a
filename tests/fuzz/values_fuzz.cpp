// The runtime's value conversions on arbitrary bytes, as the command line and the settings store
// hand them text: Val, the text-to-integer conversions, CLng and CInt, Mid, Trim and UCase.
//
// Input: 8 bytes of a double, 8 of a 64-bit integer, 2 + 2 of Mid's start and length, then the
// text.
#include <cmath>
#include <limits>
#include <optional>

#include "fuzz_check.h"
#include "platform/runtime/values/runtime_error.h"
#include "platform/runtime/values/values.h"

namespace {

using rivo::fuzz::Shown;
namespace rt = rivo::rt;
namespace err = rivo::rt::err;

// The value, or the number of the runtime error the conversion raised.
template <typename F>
auto Outcome(F f) -> std::pair<std::optional<decltype(f())>, int> {
  try {
    return {f(), 0};
  } catch (const rt::RuntimeError& e) {
    return {std::nullopt, e.Number()};
  }
}

bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

// Float to integer, rounding half to even, against the C library's own rounding (the default
// mode rounds to nearest, ties to even).
template <typename T>
void CheckRounding(double d, std::pair<std::optional<T>, int> got, const char* name) {
  std::string what = std::string(name) + "(" + std::to_string(d) + ")";
  if (std::isnan(d)) {
    FUZZ_CHECK(got.second == err::kOverflow, what + " of NaN must raise Overflow");
    return;
  }
  double r = std::nearbyint(d);
  bool fits = r >= static_cast<double>(std::numeric_limits<T>::min()) &&
              r <= static_cast<double>(std::numeric_limits<T>::max());
  if (fits) {
    FUZZ_CHECK(got.first && static_cast<double>(*got.first) == r,
               what + " should be " + std::to_string(r));
  } else {
    FUZZ_CHECK(got.second == err::kOverflow, what + " is out of range: Overflow");
  }
}

void CheckNumbers(double d, std::int64_t n) {
  CheckRounding<std::int32_t>(d, Outcome([&] { return rt::CLng(d); }), "CLng");
  CheckRounding<std::int16_t>(d, Outcome([&] { return rt::CInt(d); }), "CInt");

  auto single = Outcome([&] { return rt::ToSingle(d); });
  FUZZ_CHECK(single.first ? std::isfinite(*single.first) : single.second == err::kOverflow,
             "ToSingle(" + std::to_string(d) + ")");

  // An integer written as text reads back as itself, or is too big for the type.
  std::string text = rt::DecimalText(n);
  auto back = Outcome([&] { return rt::TextToI32(text); });
  bool fits = n >= std::numeric_limits<std::int32_t>::min() &&
              n <= std::numeric_limits<std::int32_t>::max();
  FUZZ_CHECK(fits ? back.first == n : back.second == err::kOverflow, "TextToI32(" + text + ")");
}

void CheckText(std::string_view text) {
  // Val: a finite number, or Overflow when the leading number is beyond a double.
  auto val = Outcome([&] { return rt::Val(text); });
  FUZZ_CHECK(val.first ? std::isfinite(*val.first) : val.second == err::kOverflow,
             "Val(" + Shown(text) + ")");
  if (val.first) {
    // Only the leading number counts: what follows a letter, and blanks before it, do not.
    std::string longer = std::string(text) + "x1";
    FUZZ_CHECK(Outcome([&] { return rt::Val(longer); }).first == val.first,
               "Val(" + Shown(longer) + ") differs from Val(" + Shown(text) + ")");
    std::string blanks = " \t" + std::string(text);
    FUZZ_CHECK(Outcome([&] { return rt::Val(blanks); }).first == val.first,
               "Val(" + Shown(blanks) + ") differs from Val(" + Shown(text) + ")");
  }
  std::string after_letter = "x" + std::string(text);
  FUZZ_CHECK(rt::Val(after_letter) == 0.0, "Val(" + Shown(after_letter) + ") should be 0");

  // Text to integer: the Try form has a value exactly when the raising form returns; a text that
  // converts is a number through and through, so Val reads all of it.
  auto i32 = rt::TryTextToI32(text);
  auto raised32 = Outcome([&] { return rt::TextToI32(text); });
  FUZZ_CHECK(i32 == raised32.first, "TryTextToI32 and TextToI32 disagree on " + Shown(text));
  FUZZ_CHECK(i32 || raised32.second == err::kTypeMismatch || raised32.second == err::kOverflow,
             "TextToI32(" + Shown(text) + ") raised " + std::to_string(raised32.second));
  if (i32) {
    FUZZ_CHECK(val.first && rt::CLng(*val.first) == *i32,
               "TextToI32(" + Shown(text) + ") = " + std::to_string(*i32) + " but Val reads " +
                   (val.first ? std::to_string(*val.first) : "an overflow"));
  }
  auto i16 = rt::TryTextToI16(text);
  auto raised16 = Outcome([&] { return rt::TextToI16(text); });
  FUZZ_CHECK(i16 == raised16.first, "TryTextToI16 and TextToI16 disagree on " + Shown(text));
  bool in16 = i32 && *i32 >= -32768 && *i32 <= 32767;
  FUZZ_CHECK(i16 ? i32 == *i16 : !in16, "TextToI16 and TextToI32 disagree on " + Shown(text));

  // Trim and UCase.
  std::string trimmed = rt::Trim(text);
  FUZZ_CHECK(text.find(trimmed) != std::string_view::npos &&
                 (trimmed.empty() || (trimmed.front() != ' ' && trimmed.back() != ' ')),
             "Trim(" + Shown(text) + ") = " + Shown(trimmed));
  std::string upper = rt::UCase(text);
  bool upper_ok = upper.size() == text.size();
  for (std::size_t i = 0; upper_ok && i < text.size(); ++i) {
    char c = text[i];
    upper_ok = upper[i] == (c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  }
  FUZZ_CHECK(upper_ok, "UCase(" + Shown(text) + ") = " + Shown(upper));
}

void CheckMid(std::string_view text, std::size_t start, std::size_t length) {
  std::string shown =
      "Mid(" + Shown(text) + ", " + std::to_string(start) + ", " + std::to_string(length) + ")";
  auto mid = Outcome([&] { return rt::Mid(text, start, length); });
  if (start == 0) {
    FUZZ_CHECK(mid.second == err::kInvalidProcedureCall, shown + " must raise");
    return;
  }
  FUZZ_CHECK(mid.first, shown + " raised " + std::to_string(mid.second));
  const std::string& part = *mid.first;
  FUZZ_CHECK(part.size() <= text.size() && text.find(part) != std::string_view::npos,
             shown + " = " + Shown(part) + " is not a part of the text");
  // Whole characters only: a text of whole characters gives whole characters.
  if (ValidUtf8(text)) FUZZ_CHECK(ValidUtf8(part), shown + " splits a character");
  // Taken in two pieces, the rest of the text is the same as taken at once.
  std::string rest = rt::Mid(text, start);
  std::string tail = length == std::string::npos ? "" : rt::Mid(text, start + length);
  FUZZ_CHECK(part + tail == rest, shown + " + the rest after it differs from Mid(text, start)");
  if (start == 1) FUZZ_CHECK(rest == text, "Mid(" + Shown(text) + ", 1) is not the whole text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rivo::fuzz::Input input(data, size);
  auto d = input.Take<double>();
  auto n = input.Take<std::int64_t>();
  auto start = input.Take<std::uint16_t>();
  auto length = input.Take<std::uint16_t>();
  std::string_view text = input.Rest();

  CheckNumbers(d, n);
  CheckText(text);
  // Start and length mostly within the text, sometimes beyond it; 0xFFFF is "all the rest".
  std::size_t span = text.size() + 3;
  CheckMid(text, start % span, length == 0xFFFF ? std::string::npos : length % span);
  return 0;
}
