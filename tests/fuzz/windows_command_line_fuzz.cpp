// The split of a Windows command line into the program path and the arguments, on arbitrary
// UTF-16: the input's 16-bit units up to the first U+0000 are the program's own path, the rest is
// the command line (and the arguments of the command lines built from it).
//
// The file system here holds one file, the program, and spells every path as it is given: the
// program's own path is found in any case of its letters, and nothing else names it.
//
// What must hold: the arguments are the end of the command line, without the blanks before
// them; after the program path quoted, and after the program's own path unquoted (in any case of
// its letters), they are exactly what followed; after any other first word without blanks they
// are what followed when that starts with a switch; and where the command line does not start
// with the program's path, they are empty or start with a switch that follows a blank.
#include <cstdio>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "platform/runtime/values/windows_command_line.h"

namespace {

namespace rt = rivo::rt;

std::string Shown16(std::u16string_view text) {
  std::string out = "u\"";
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[12];
      std::snprintf(hex, sizeof hex, "\\x%04x", static_cast<unsigned>(c));
      out += hex;
    }
  }
  return out + "\"";
}

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

class OneFile : public rt::PathNames {
 public:
  explicit OneFile(std::u16string_view program) : program_(program) {}
  std::u16string FullPath(std::u16string_view path) const override { return std::u16string(path); }
  std::u16string LongPath(std::u16string_view full_path) const override {
    return rt::SameFileName(full_path, program_) ? program_ : std::u16string();
  }

 private:
  std::u16string program_;
};

// Whether some stretch of `text` that ends at a blank or at its end is the program's path.
bool StartsWithProgram(std::u16string_view text, std::u16string_view module) {
  if (module.empty() || text.size() < module.size()) return false;
  return rt::SameFileName(text.substr(0, module.size()), module) &&
         (text.size() == module.size() || IsBlank(text[module.size()]));
}

std::u16string_view WithoutLeadingBlanks(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

// Some blanks: none to three, spaces and tabs, as `bits` says.
std::u16string Blanks(unsigned bits, bool at_least_one) {
  std::u16string out;
  unsigned count = (bits & 3) + (at_least_one ? 1 : 0);
  for (unsigned i = 0; i < count; ++i) out += (bits >> (2 + i)) & 1 ? u'\t' : u' ';
  return out;
}

void CheckSplit(std::u16string_view command_line, std::u16string_view module,
                std::optional<std::u16string_view> expected) {
  OneFile names(module);
  std::u16string_view args = rt::ArgumentsAfterProgramPath(command_line, module, names);
  std::string shown = Shown16(command_line) + " with the program at " + Shown16(module);
  FUZZ_CHECK(args.data() >= command_line.data() &&
                 args.data() + args.size() == command_line.data() + command_line.size(),
             shown + ": the arguments are not the command line's end");
  FUZZ_CHECK(args.empty() || !IsBlank(args.front()), shown + ": the arguments start with a blank");
  if (expected) {
    FUZZ_CHECK(args == *expected,
               shown + ": the arguments are " + Shown16(args) + ", not " + Shown16(*expected));
  }
  std::u16string_view path = WithoutLeadingBlanks(command_line);
  if (!path.empty() && path.front() != u'"' && !StartsWithProgram(path, module)) {
    std::size_t at = args.data() - command_line.data();
    FUZZ_CHECK(args.empty() || ((args.front() == u'/' || args.front() == u'-') && at > 0 &&
                                IsBlank(command_line[at - 1])),
               shown + ": the arguments " + Shown16(args) + " start with no switch");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    units += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  }
  unsigned bits = size % 2 == 1 ? data[size - 1] : 0;  // an odd last byte chooses the blanks
  std::size_t split = std::min(units.find(u'\0'), units.size());
  std::u16string module = units.substr(0, split);
  std::u16string rest = split < units.size() ? units.substr(split + 1) : std::u16string();
  std::u16string args(WithoutLeadingBlanks(rest));

  // Whatever the command line is.
  CheckSplit(rest, module, std::nullopt);

  // The program path quoted: the arguments start after its closing quote.
  std::u16string path = module;
  std::erase(path, u'"');
  CheckSplit(u"\"" + path + u"\"" + Blanks(bits, false) + args, module, args);

  // The program's own path unquoted, blanks in it or not, its letters in another case (blanks
  // before it are no part of it).
  if (!module.empty() && module.front() != u'"' && !IsBlank(module.front())) {
    std::u16string other_case = module;
    for (std::size_t i = 0; i < other_case.size(); ++i) {
      char16_t& c = other_case[i];
      if (((bits >> (i % 8)) & 1) == 0) continue;
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    std::u16string command_line = other_case + Blanks(bits >> 4, !args.empty()) + args;
    CheckSplit(command_line, module, args);
  }

  // Another first word, without blanks or a leading quote, then a switch: the switch starts the
  // arguments.
  std::u16string word = module;
  std::erase_if(word, IsBlank);
  if (!word.empty() && word.front() != u'"' && !args.empty() &&
      (args.front() == u'/' || args.front() == u'-')) {
    std::u16string command_line = word + Blanks(bits >> 3, true) + args;
    if (!StartsWithProgram(command_line, module)) CheckSplit(command_line, module, args);
  }
  return 0;
}
