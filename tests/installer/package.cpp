/*
 * Gives the installer tests an outside view of the package and the machine. It runs msiexec, reads
 * the .msi's tables and summary stream read-only, asks Windows Installer which products of an
 * upgrade code are installed, and inspects the files and folders an install leaves. MSI handles
 * are held by a small owning wrapper, so every early return closes them. The test file paths live
 * in one function-local static that main fills before the tests run.
 */
#include "package.h"

#include <msi.h>
#include <msiquery.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "saver_process.h"

namespace rivo::e2e {

namespace {

// Closes an MSIHANDLE when it goes away.
class Handle {
 public:
  Handle() = default;
  ~Handle() {
    if (handle_ != 0) MsiCloseHandle(handle_);
  }
  // Copying is deleted so that only one object ever closes a given handle; zero means none, and an
  // unfilled wrapper closes nothing.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  MSIHANDLE* Out() { return &handle_; }
  MSIHANDLE get() const { return handle_; }

 private:
  MSIHANDLE handle_ = 0;
};

}  // namespace

TestFiles& Files() {
  // Being a function-local static, main's writes and every test's reads reach the same object.
  static TestFiles files;
  return files;
}

DWORD RunMsiexec(const std::wstring& arguments) {
  PROCESS_INFORMATION process =
      StartProcess(nullptr, L"msiexec.exe " + arguments, nullptr, "msiexec");
  // Only the process handle is needed to wait on, so the thread handle is closed at once.
  CloseHandle(process.hThread);
  DWORD waited = WaitForSingleObject(process.hProcess, 180000);
  // The code is read before any termination, so a run that times out returns STILL_ACTIVE rather
  // than the 1 passed to TerminateProcess.
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process.hProcess, &code);
  if (waited != WAIT_OBJECT_0) {
    std::fwprintf(stderr, L"msiexec %ls was still running after 180 s; ended\n", arguments.c_str());
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hProcess);
  return code;
}

// For example, the name UpgradeCode gives SELECT `Value` FROM `Property` WHERE `Property` =
// 'UpgradeCode'.
std::wstring PackageProperty(const std::wstring& msi, const wchar_t* name) {
  return PackageQuery(
      msi, std::wstring(L"SELECT `Value` FROM `Property` WHERE `Property` = '") + name + L"'");
}

std::wstring PackageQuery(const std::wstring& msi, const std::wstring& query) {
  Handle database, view, record;
  // Each step runs only if the one before succeeded. Any failure, including a query that yields no
  // row, gives an empty string.
  if (MsiOpenDatabaseW(msi.c_str(), MSIDBOPEN_READONLY, database.Out()) != ERROR_SUCCESS ||
      MsiDatabaseOpenViewW(database.get(), query.c_str(), view.Out()) != ERROR_SUCCESS ||
      MsiViewExecute(view.get(), 0) != ERROR_SUCCESS ||
      MsiViewFetch(view.get(), record.Out()) != ERROR_SUCCESS) {
    return L"";
  }
  // Only field 1 is read, into at most 256 characters including the terminator.
  wchar_t value[256] = L"";
  DWORD size = 256;
  MsiRecordGetStringW(record.get(), 1, value, &size);
  return value;
}

std::vector<std::vector<std::wstring>> PackageRows(const std::wstring& msi,
                                                   const std::wstring& query) {
  std::vector<std::vector<std::wstring>> rows;
  Handle database, view;
  if (MsiOpenDatabaseW(msi.c_str(), MSIDBOPEN_READONLY, database.Out()) != ERROR_SUCCESS ||
      MsiDatabaseOpenViewW(database.get(), query.c_str(), view.Out()) != ERROR_SUCCESS ||
      MsiViewExecute(view.get(), 0) != ERROR_SUCCESS) {
    // Unlike PackageQuery, a failed open or execute throws, so an empty result means the query
    // matched no rows.
    throw std::runtime_error("the package could not be queried");
  }
  for (;;) {
    Handle record;
    // The fetch stops succeeding after the last row, which ends the loop; a fresh Handle on each
    // pass closes the previous record.
    if (MsiViewFetch(view.get(), record.Out()) != ERROR_SUCCESS) break;
    std::vector<std::wstring>& row = rows.emplace_back();
    UINT fields = MsiRecordGetFieldCount(record.get());
    for (UINT field = 1; field <= fields; ++field) {
      // The first call, with a size of 0, only measures. For "1.2.0" it sets size to 5, so value
      // gets 6 characters; the second call fills them and sets size back to 5, and resize drops
      // the terminator.
      DWORD size = 0;
      wchar_t none[1] = L"";
      MsiRecordGetStringW(record.get(), field, none, &size);
      std::wstring value(size + 1, L'\0');
      size = static_cast<DWORD>(value.size());
      MsiRecordGetStringW(record.get(), field, value.data(), &size);
      value.resize(size);
      row.push_back(value);
    }
  }
  return rows;
}

std::wstring PackageSummaryText(const std::wstring& msi, UINT field) {
  Handle summary;
  if (MsiGetSummaryInformationW(0, msi.c_str(), 0, summary.Out()) != ERROR_SUCCESS) return L"";
  UINT type = 0;
  INT number = 0;
  FILETIME time{};
  wchar_t text[256] = L"";
  DWORD size = 256;
  MsiSummaryInfoGetPropertyW(summary.get(), field, &type, &number, &time, text, &size);
  return text;
}

int PackageSummaryNumber(const std::wstring& msi, UINT field) {
  Handle summary;
  // Returns -1 when the summary stream cannot be opened.
  if (MsiGetSummaryInformationW(0, msi.c_str(), 0, summary.Out()) != ERROR_SUCCESS) return -1;
  UINT type = 0;
  INT number = -1;
  FILETIME time{};
  DWORD size = 0;
  // No text buffer is passed, so only the integer out-parameter carries a value.
  MsiSummaryInfoGetPropertyW(summary.get(), field, &type, &number, &time, nullptr, &size);
  return number;
}

std::vector<std::wstring> InstalledProducts(const std::wstring& upgrade_code) {
  std::vector<std::wstring> products;
  // 39 holds a 38-character braced GUID plus its terminator.
  wchar_t product[39];
  for (DWORD i = 0; MsiEnumRelatedProductsW(upgrade_code.c_str(), 0, i, product) == ERROR_SUCCESS;
       ++i) {
    products.emplace_back(product);
  }
  return products;
}

std::wstring ProductInfo(const std::wstring& product, const wchar_t* property) {
  wchar_t value[MAX_PATH] = L"";
  DWORD size = MAX_PATH;
  if (MsiGetProductInfoW(product.c_str(), property, value, &size) != ERROR_SUCCESS) return L"";
  return value;
}

std::wstring FileVersion(const std::wstring& path) {
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  std::vector<char> info(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, info.data()) ||
      !VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length)) {
    return L"";
  }
  // Only three parts are formed: the two words of the MS half and the high word of the LS half.
  // For example, 0x00020003 and 0x00040005 give "2.3.4".
  return std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
         std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
         std::to_wstring(HIWORD(fixed->dwFileVersionLS));
}

std::optional<std::vector<char>> FileBytes(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  if (!file) return std::nullopt;
  // Reads the whole file; an empty file gives an empty vector, not nullopt.
  return std::vector<char>(std::istreambuf_iterator<char>(file), {});
}

bool FileExists(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::wstring> FolderEntries(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

FILETIME LastWriteTime(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // If the call fails, data stays zeroed, so a missing file gives a zero FILETIME.
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

std::wstring InstallFolder() {
  wchar_t path[MAX_PATH] = L"";
  ExpandEnvironmentStringsW(L"%LOCALAPPDATA%\\Programs\\Rivo", path, MAX_PATH);
  return path;
}

std::wstring ShortPath(const std::wstring& path) {
  wchar_t buffer[MAX_PATH] = L"";
  DWORD n = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
  // On success, n counts characters without the terminator. A value of 0 (failure) or one of
  // MAX_PATH or more (buffer too small) returns the input unchanged.
  return n > 0 && n < MAX_PATH ? std::wstring(buffer, n) : path;
}

std::wstring LongPath(const std::wstring& path) {
  wchar_t buffer[MAX_PATH] = L"";
  DWORD n = GetLongPathNameW(path.c_str(), buffer, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(buffer, n) : path;
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
  // Both paths are made long first, so an 8.3 name equals its long name; TRUE ignores case, and -1
  // marks null-terminated strings.
  return CompareStringOrdinal(LongPath(a).c_str(), -1, LongPath(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace rivo::e2e
