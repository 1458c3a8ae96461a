/*
 * Starts rivo.scr as a child process with a built command line, then watches that process and the
 * top-level windows it shows. Every constructor ends in Start, which passes the program path and
 * command line to StartProcess, keeps the process handle and id, and closes the thread handle. The
 * destructor terminates a run that is still going and closes the handle. Window lookups walk the
 * top-level windows with EnumWindows and CollectWindow, filtering by visibility, owning process,
 * title and, optionally, class. The saver path is one function-local static: it must be set before
 * the one-argument constructor or RunningSaverProcesses reads it.
 */
#include "saver_process.h"

#include <tlhelp32.h>

#include <cstdio>
#include <stdexcept>

#include "desktop.h"

namespace rivo::e2e {

namespace {

// A function-local static, so the string is constructed on first use whatever the order of static
// initialisation; SetSaverPath writes it and SaverPath reads it.
std::wstring& Path() {
  static std::wstring path;
  return path;
}

// Keeps what follows the last backslash or forward slash, so "C:\x\rivo.scr" gives "rivo.scr"; a
// path with neither separator comes back whole.
std::wstring FileName(const std::wstring& path) {
  std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// A process of 0 matches any process and a null class_name matches any class; the title is always
// compared exactly.
struct WindowSearch {
  DWORD process;
  const wchar_t* title;
  const wchar_t* class_name;
  std::vector<HWND> found;
};

// Returns TRUE in every case, so EnumWindows visits every top-level window and found keeps the
// matches in enumeration order.
BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  if (!IsWindowVisible(window)) return TRUE;
  if (search->process != 0 && ProcessOf(window) != search->process) return TRUE;
  if (WindowText(window) != search->title) return TRUE;
  if (search->class_name != nullptr && ClassOf(window) != search->class_name) return TRUE;
  search->found.push_back(window);
  return TRUE;
}

}  // namespace

// Each byte is widened to one wchar_t by value; "/tmp/rivo.scr" becomes "Z:\tmp\rivo.scr", and a
// path that does not start with '/' is only widened.
std::wstring WindowsPath(const std::string& path) {
  std::wstring wide(path.begin(), path.end());
  // Wine maps the Unix file system to drive Z:.
  if (!wide.empty() && wide[0] == L'/') {
    for (wchar_t& c : wide) {
      if (c == L'/') c = L'\\';
    }
    wide = L"Z:" + wide;
  }
  return wide;
}

void SetSaverPath(std::wstring path) {
  Path() = std::move(path);
}

const std::wstring& SaverPath() {
  return Path();
}

// Reads SaverPath(), so SetSaverPath must have run first; the path is quoted by default.
SaverProcess::SaverProcess(const std::wstring& arguments) : SaverProcess(SaverPath(), arguments) {}

SaverProcess::SaverProcess(const std::wstring& program, const std::wstring& arguments, Path path) {
  // Example: program "C:\a b\rivo.scr" with arguments "/p 12", quoted, gives "\"C:\a b\rivo.scr\"
  // /p 12"; empty arguments add no trailing space.
  std::wstring command = path == Path::kQuoted ? L"\"" + program + L"\"" : program;
  if (!arguments.empty()) command += L" " + arguments;
  Start(program, std::move(command), nullptr);
}

SaverProcess::SaverProcess(const std::wstring& program, const Spelt& spelt) {
  // An empty folder passes null, so the child starts in this process's current directory.
  Start(program, spelt.command_line, spelt.folder.empty() ? nullptr : spelt.folder.c_str());
}

PROCESS_INFORMATION StartProcess(const wchar_t* program, const std::wstring& command_line,
                                 const wchar_t* folder, const std::string& what) {
  constexpr int kTries = 3;
  // Only ERROR_INTERNAL_ERROR is retried, 200 ms apart; any other error, or a failure on the third
  // try, throws at once.
  for (int attempt = 1;; ++attempt) {
    std::wstring line = command_line;  // CreateProcessW may write into it
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup,
                       &info)) {
      // The caller owns both handles in info and must close them.
      return info;
    }
    DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == kTries) {
      throw std::runtime_error("could not start " + what + " (error " + std::to_string(error) +
                               ")");
    }
    std::fprintf(stderr, "%s did not start (error %lu); trying again\n", what.c_str(), error);
    Sleep(200);
  }
}

void SaverProcess::Start(const std::wstring& program, std::wstring command_line,
                         const wchar_t* folder) {
  PROCESS_INFORMATION info = StartProcess(program.c_str(), command_line, folder, "rivo.scr");
  // The thread handle is not needed; the process handle is kept for waiting, exit codes and
  // termination.
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  id_ = info.dwProcessId;
}

SaverProcess::~SaverProcess() {
  if (process_ == nullptr) return;
  Terminate();
  CloseHandle(process_);
}

bool SaverProcess::Running() const {
  return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

bool SaverProcess::WaitForExit(DWORD ms) const {
  // Polls Running every 20 ms through WaitUntil; returns whether the process ended within ms.
  return WaitUntil([this] { return !Running(); }, ms, 20);
}

DWORD SaverProcess::ExitCode() const {
  // STILL_ACTIVE stays as the result while the process runs or if GetExitCodeProcess fails.
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_, &code);
  return code;
}

void SaverProcess::Terminate() {
  if (!Running()) return;
  // Exit code 255 sets a forced end apart from the 0 a clean run gives; the wait of up to 10 s
  // lets the process end before the destructor closes the handle.
  TerminateProcess(process_, 255);
  WaitForSingleObject(process_, 10000);
}

HWND SaverProcess::FindWindowTitled(const wchar_t* title, const wchar_t* class_name) const {
  WindowSearch search{id_, title, class_name, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  // When several windows match, the first in enumeration order wins; the result is null when none
  // match.
  return search.found.empty() ? nullptr : search.found.front();
}

HWND SaverProcess::WaitForWindow(const wchar_t* title, DWORD ms, const wchar_t* class_name) const {
  HWND window = nullptr;
  // The assignment inside the predicate keeps the handle found; it stays null if ms runs out.
  WaitUntil([&] { return (window = FindWindowTitled(title, class_name)) != nullptr; }, ms);
  return window;
}

std::vector<HWND> TopLevelWindowsTitled(const wchar_t* title) {
  WindowSearch search{0, title, nullptr, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

DWORD ProcessOf(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

std::wstring WindowText(HWND window) {
  // InternalGetWindowText cuts longer titles to 511 characters plus the terminator.
  wchar_t text[512] = L"";
  // Read the text without sending a message: the owner may be busy or another process.
  InternalGetWindowText(window, text, 512);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = L"";
  GetClassNameW(window, name, 256);
  return name;
}

std::vector<DWORD> RunningSaverProcesses() {
  std::vector<DWORD> found;
  // Matches by file name alone, case-insensitively, so a process with that file name counts
  // whatever folder it was started from.
  std::wstring name = FileName(SaverPath());
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  // A failed snapshot reports no processes running.
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, name.c_str()) == 0) found.push_back(entry.th32ProcessID);
  }
  CloseHandle(snapshot);
  return found;
}

}  // namespace rivo::e2e
