// The split of a Windows command line into the program path and the arguments.
#include "platform/runtime/values/windows_command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/values/utf16.h"

namespace rivo::rt {
namespace {

std::u16string Upper(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return out;
}

// A small file system with a current folder and short names: the folders and files it holds
// are given in their long form, each short name with the long one it stands for.
class FakeNames : public PathNames {
 public:
  FakeNames(std::u16string current_folder, std::vector<std::u16string> files,
            std::map<std::u16string, std::u16string> short_names)
      : current_(std::move(current_folder)), short_names_(std::move(short_names)) {
    for (const std::u16string& file : files) {
      // Every folder on the way exists too.
      for (std::size_t at = file.find(u'\\', 3); at != std::u16string::npos;
           at = file.find(u'\\', at + 1)) {
        exists_.insert(Upper(file.substr(0, at)));
      }
      exists_.insert(Upper(file));
    }
  }

  std::u16string FullPath(std::u16string_view path) const override {
    std::u16string full(path);
    for (char16_t& c : full) {
      if (c == u'/') c = u'\\';
    }
    bool absolute = full.size() >= 3 && full[1] == u':' && full[2] == u'\\';
    return absolute ? full : current_ + u"\\" + full;
  }

  std::u16string LongPath(std::u16string_view full_path) const override {
    std::u16string path(full_path.substr(0, 2));  // the drive
    std::size_t at = 2;
    while (at < full_path.size()) {
      std::size_t next = full_path.find(u'\\', at + 1);
      if (next == std::u16string_view::npos) next = full_path.size();
      std::u16string name(full_path.substr(at + 1, next - at - 1));
      auto found = short_names_.find(Upper(name));
      path += u"\\" + (found == short_names_.end() ? name : found->second);
      at = next;
    }
    return exists_.contains(Upper(path)) ? path : std::u16string();
  }

 private:
  std::u16string current_;
  std::set<std::u16string> exists_;
  std::map<std::u16string, std::u16string> short_names_;  // upper case, to the long name
};

const FakeNames& Disk() {
  static const FakeNames disk(uR"(C:\Users)",
                              {
                                  uR"(C:\Programs For Users\Rivo Saver\rivo.scr)",
                                  uR"(C:\Programs For Users\Rivo Saver\other.scr)",
                                  uR"(C:\Users\Ann Carter\rivo.scr)",
                                  uR"(C:\Users\Ann)",  // a folder named as the path's first word
                                  uR"(C:\User Files\Jane Doe\rivo.scr)",
                                  uR"(C:\Users Home\Ann\rivo.scr)",
                                  uR"(C:\Users\Ann Carter\Screen Savers\Rivo  Saver\rivo.scr)",
                                  uR"(C:\Windows\rivo.scr)",
                                  uR"(C:\My -Folder\rivo.scr)",
                              },
                              {
                                  {u"PROG~FBU", u"Programs For Users"},
                                  {u"RIVOSA~1", u"Rivo Saver"},
                                  {u"USER~YKI", u"User Files"},
                                  {u"JANEDO~1", u"Jane Doe"},
                                  {u"RIVO~1.SCR", u"rivo.scr"},
                              });
  return disk;
}

struct Case {
  const char16_t* command_line;
  const char16_t* module_path;
  const char16_t* arguments;
};

void ExpectSplits(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Compared as UTF-8, so that a failure shows the text.
    EXPECT_EQ(Utf16ToUtf8(ArgumentsAfterProgramPath(c.command_line, c.module_path, Disk())),
              Utf16ToUtf8(c.arguments))
        << "command line " << Utf16ToUtf8(c.command_line);
  }
}

TEST(WindowsCommandLine, KeepsWhatFollowsAQuotedProgramPath) {
  ExpectSplits({
      {uR"("C:\Programs For Users\Rivo Saver\rivo.scr" /s)",
       uR"(C:\Programs For Users\Rivo Saver\rivo.scr)", u"/s"},
      {uR"("C:\Windows\rivo.scr"/c:5678)", uR"(C:\Windows\rivo.scr)", u"/c:5678"},
      {uR"(  "C:\Windows\rivo.scr"   /p 1234  )", uR"(C:\Windows\rivo.scr)", u"/p 1234  "},
      {uR"("C:\Windows\rivo.scr")", uR"(C:\Windows\rivo.scr)", u""},
      {uR"("C:\no closing quote /s)", uR"(C:\Windows\rivo.scr)", u""},
      {u"\"C:\\Windows\\rivo.scr\" /c \u30c6\u30b9\u30c8", uR"(C:\Windows\rivo.scr)",
       u"/c \u30c6\u30b9\u30c8"},
  });
}

TEST(WindowsCommandLine, FindsTheProgramsOwnPathUnquotedInEveryForm) {
  const char16_t* program = uR"(C:\Programs For Users\Rivo Saver\rivo.scr)";
  const char16_t* ann = uR"(C:\Users\Ann Carter\rivo.scr)";
  const char16_t* jane = uR"(C:\User Files\Jane Doe\rivo.scr)";
  ExpectSplits({
      // Short folders, then a folder with a blank.
      {uR"(C:\PROG~FBU\Rivo Saver\rivo.scr /s)", program, u"/s"},
      {uR"(C:\USER~YKI\Jane Doe\rivo.scr /s)", jane, u"/s"},
      // Relative to the current folder, where a shorter stretch names a folder.
      {uR"(Ann Carter\rivo.scr /s)", ann, u"/s"},
      // Forward slashes.
      {u"C:/Users Home/Ann/rivo.scr /s", uR"(C:\Users Home\Ann\rivo.scr)", u"/s"},
      // Blanks before the path.
      {u"   \tC:\\Users\\Ann Carter\\rivo.scr /s", ann, u"/s"},
      // Several blanks, two of them in a row.
      {uR"(C:\Users\Ann Carter\Screen Savers\Rivo  Saver\rivo.scr  /p 66)",
       uR"(C:\Users\Ann Carter\Screen Savers\Rivo  Saver\rivo.scr)", u"/p 66"},
      // Short form throughout, and the system reporting its path in short form.
      {uR"(C:\PROG~FBU\RIVOSA~1\RIVO~1.SCR /s)", program, u"/s"},
      {uR"(C:\Programs For Users\Rivo Saver\rivo.scr /c)", uR"(C:\PROG~FBU\RIVOSA~1\rivo.scr)",
       u"/c"},
      // Another case than the file system's.
      {uR"(c:\programs for users\rivo saver\RIVO.SCR /a 42)", program, u"/a 42"},
      // A folder named with a dash, a switch spelt with one.
      {uR"(C:\My -Folder\rivo.scr -s)", uR"(C:\My -Folder\rivo.scr)", u"-s"},
      // Nothing after the path.
      {uR"(C:\PROG~FBU\Rivo Saver\rivo.scr)", program, u""},
      {uR"(C:\PROG~FBU\Rivo Saver\rivo.scr   )", program, u""},
  });
}

TEST(WindowsCommandLine, WithoutTheProgramsPathTheArgumentsStartAtTheFirstSwitch) {
  const char16_t* program = uR"(C:\Programs For Users\Rivo Saver\rivo.scr)";
  ExpectSplits({
      // Another file that exists, one that does not, the program's path with more after it.
      {uR"(C:\PROG~FBU\Rivo Saver\other.scr /s)", program, u"/s"},
      {uR"(C:\Elsewhere Saver\rivo.scr /p 1234)", program, u"/p 1234"},
      {uR"(C:\Programs For Users\Rivo Saver\rivo.scrx -c)", program, u"-c"},
      // A slash inside a word is no switch; no switch at all gives no arguments, never a word.
      {uR"(C:\Elsewhere Saver\a/b rivo.scr)", program, u""},
      {uR"(C:\User Files\Jane Doe\rivo.scr)", program, u""},
      // The program's path unknown.
      {uR"(C:\PROG~FBU\Rivo Saver\rivo.scr /s)", u"", u"/s"},
      {u"", program, u""},
      {u"   ", program, u""},
  });
}

}  // namespace
}  // namespace rivo::rt
