// rivo.scr started the way the system starts it: a command line with a switch.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace rivo::e2e {

// A path as given on the command line, Unix paths mapped to Wine's drive Z:.
std::wstring WindowsPath(const std::string& path);

// CreateProcessW for the tests. Now and then a new Wine process ends in its own start-up and the
// call fails with ERROR_INTERNAL_ERROR; the same start then works, so it is tried up to three
// times, each retry said on standard error. Throws std::runtime_error naming `what` with the
// error when no try started it.
PROCESS_INFORMATION StartProcess(const wchar_t* program, const std::wstring& command_line,
                                 const wchar_t* folder, const std::string& what);

// Where rivo.scr lives; set once by main() from --rivo-scr= or RIVO_SCR.
void SetSaverPath(std::wstring path);
const std::wstring& SaverPath();

// One run of rivo.scr. A run still going when the object goes away is terminated, so a failing
// test leaves no process behind.
class SaverProcess {
 public:
  // `arguments` follow the program path on the command line, e.g. L"/s" or L"/p 1234".
  explicit SaverProcess(const std::wstring& arguments);
  // A copy of rivo.scr elsewhere, its path quoted on the command line or, as the display settings
  // may write it, not.
  enum class Path { kQuoted, kUnquoted };
  SaverProcess(const std::wstring& program, const std::wstring& arguments,
               Path path = Path::kQuoted);
  // rivo.scr at `program` with a command line that spells its path as a launcher may (short
  // names, relative to `folder`, forward slashes), started in `folder`.
  struct Spelt {
    std::wstring command_line;
    std::wstring folder;
  };
  SaverProcess(const std::wstring& program, const Spelt& spelt);
  ~SaverProcess();
  SaverProcess(const SaverProcess&) = delete;
  SaverProcess& operator=(const SaverProcess&) = delete;

  DWORD Id() const { return id_; }
  bool Running() const;
  // Waits for the process to end, running this thread's messages meanwhile.
  bool WaitForExit(DWORD ms) const;
  DWORD ExitCode() const;
  void Terminate();

  // A visible top-level window of this process with this title (and class, when given).
  HWND FindWindowTitled(const wchar_t* title, const wchar_t* class_name = nullptr) const;
  HWND WaitForWindow(const wchar_t* title, DWORD ms, const wchar_t* class_name = nullptr) const;

 private:
  // The program is always named apart from the command line: without it, Wine quotes the path on
  // the command line itself.
  void Start(const std::wstring& program, std::wstring command_line, const wchar_t* folder);

  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

// Visible top-level windows titled `title`, of any process.
std::vector<HWND> TopLevelWindowsTitled(const wchar_t* title);
// The process that owns a window.
DWORD ProcessOf(HWND window);
std::wstring WindowText(HWND window);
std::wstring ClassOf(HWND window);
// Whether any process of this program is running (Toolhelp's process list, by file name).
std::vector<DWORD> RunningSaverProcesses();

}  // namespace rivo::e2e
