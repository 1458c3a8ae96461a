/*
 * Keeps settings in an INI-style text file. Each call reads the whole file into lines: Read scans
 * them for the key under a matching section, and Write edits the list and writes it back through a
 * temporary file renamed over the old one. Section and key names match without regard to case, and
 * a file that cannot be opened reads as no lines.
 */
#include "platform/x11/settings_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace rivo::x11 {

namespace {

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The section a line opens, if it is a section header.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  // Both brackets are needed, and "[]" gives an empty section name.
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return Trim(line.substr(1, line.size() - 2));
}

// The key and value of a "key=value" line.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
  auto eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  // A key starting with ';' or '#' marks a comment line, so "; a=b" is not an entry.
  return !key.empty() && key.front() != ';' && key.front() != '#';
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

std::string SettingsFile::DefaultPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rule requires.
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home ? home : "") / ".config";
  }
  return (base / "rivo" / "settings.ini").string();
}

std::optional<std::string> SettingsFile::Read(std::string_view section,
                                              std::string_view key) const {
  bool in_section = false;
  for (const std::string& line : Lines(path_)) {
    if (auto s = SectionOf(line)) {
      // Every header resets the flag. Keys before the first header are never found, a repeated
      // matching section is searched as well, and the first match wins.
      in_section = SameName(*s, section);
      continue;
    }
    std::string_view k, v;
    if (in_section && KeyValue(line, k, v) && SameName(k, key)) return std::string(v);
  }
  return std::nullopt;
}

bool SettingsFile::Write(std::string_view section, std::string_view key,
                         std::string_view text) const {
  std::vector<std::string> lines = Lines(path_);
  std::string entry = std::string(key) + "=" + std::string(text);
  // Replace the key in its section, or add it at the section's end, or add the section.
  auto header = std::ranges::find_if(lines, [&](const std::string& l) {
    auto s = SectionOf(l);
    return s && SameName(*s, section);
  });
  if (header == lines.end()) {
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(entry);
  } else {
    auto it = header + 1;
    // Stops at the next header, at the end, or at the first line whose key matches.
    for (; it != lines.end() && !SectionOf(*it); ++it) {
      std::string_view k, v;
      if (KeyValue(*it, k, v) && SameName(k, key)) break;
    }
    // Only a stop on a matching key replaces that line; otherwise the entry goes before the next
    // header or at the end, e.g. "[A] x=1 [B]" with key y becomes "[A] x=1 y=2 [B]".
    if (it != lines.end() && !SectionOf(*it)) {
      *it = entry;
    } else {
      lines.insert(it, entry);
    }
  }

  // Written beside the file and renamed over it, so that a failed write loses nothing.
  std::filesystem::path path(path_);
  std::error_code ec;
  // A directory that cannot be made is left for the open below to report.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path temporary = path;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    out.flush();
    if (!out) {
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  // std::filesystem::rename replaces an existing target, so a reader sees either the old file or
  // the new one whole.
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

}  // namespace rivo::x11
