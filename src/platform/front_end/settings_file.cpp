#include "platform/front_end/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace rivo::front_end {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// The section a line opens, if it is a section header.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return Trim(line.substr(1, line.size() - 2));
}

// The key and value of a "key=value" line.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
  auto eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  return !key.empty() && key.front() != ';' && key.front() != '#';
}

}  // namespace

IniText::IniText(std::string_view text) : byte_order_mark_(text.starts_with(kByteOrderMark)) {
  if (byte_order_mark_) text.remove_prefix(kByteOrderMark.size());
  while (!text.empty()) {
    auto end = text.find('\n');
    lines_.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
}

std::optional<std::string> IniText::Get(std::string_view section, std::string_view key) const {
  bool in_section = false;
  for (const std::string& line : lines_) {
    if (auto s = SectionOf(line)) {
      in_section = SameName(*s, section);
      continue;
    }
    std::string_view k, v;
    if (in_section && KeyValue(line, k, v) && SameName(k, key)) return std::string(v);
  }
  return std::nullopt;
}

std::string IniText::With(std::string_view section, std::string_view key,
                          std::string_view value) const {
  std::vector<std::string> lines = lines_;
  std::string entry = std::string(key) + "=" + std::string(value);
  auto header = std::ranges::find_if(lines, [&](const std::string& l) {
    auto s = SectionOf(l);
    return s && SameName(*s, section);
  });
  if (header == lines.end()) {
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(entry);
  } else {
    auto it = header + 1;
    for (; it != lines.end() && !SectionOf(*it); ++it) {
      std::string_view k, v;
      if (KeyValue(*it, k, v) && SameName(k, key)) break;
    }
    if (it != lines.end() && !SectionOf(*it)) {
      *it = entry;
    } else {
      lines.insert(it, entry);
    }
  }
  // Without the mark, a mark the text began with twice would be skipped on the next read.
  std::string text(byte_order_mark_ ? kByteOrderMark : "");
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string SettingsFile::DefaultPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home ? home : "") / ".config";
  }
  return (base / "rivo" / "settings.ini").string();
}

SettingsFile::Contents SettingsFile::Read() const {
  Contents contents;
  // Without blocking: opening a pipe for reading would wait for a writer, forever.
  int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT) contents.problem = std::string("cannot be read: ") + std::strerror(errno);
    return contents;
  }
  // Asked of what was opened, so that nothing can be put in the file's place in between.
  struct stat info {};
  std::string text;
  if (fstat(fd, &info) != 0) {
    contents.problem = std::string("cannot be read: ") + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    contents.problem = "is not a regular file";
  } else {
    // One byte more than allowed tells a file that is too long, whatever its size said.
    text.resize(kMaxBytes + 1);
    std::size_t got = 0;
    while (got < text.size()) {
      ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        contents.problem = std::string("cannot be read: ") + std::strerror(errno);
        break;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    if (contents.problem.empty() && got > kMaxBytes) {
      contents.problem = "is longer than " + std::to_string(kMaxBytes / 1024) + " KB";
    }
  }
  close(fd);
  if (contents.problem.empty()) contents.text = IniText(text);
  return contents;
}

bool SettingsFile::Write(std::string_view section, std::string_view key,
                         std::string_view text) const {
  Contents now = Read();
  if (!now.problem.empty()) return false;  // never put a file over what is not one
  std::string written = now.text.With(section, key, text);

  // Written beside the file and renamed over it, so that a failed write loses nothing.
  std::filesystem::path path(path_);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path temporary = path;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::trunc | std::ios::binary);
    out << written;
    out.flush();
    if (!out) {
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

}  // namespace rivo::front_end
