// rivo.msi as the system sees it: msiexec runs, the installed products, the package's own
// properties and the files the installer leaves.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace rivo::e2e {

// What the tests install and compare against; main() sets them from its command line.
struct TestFiles {
  std::wstring saver;      // the built rivo.scr
  std::wstring msi;        // the built rivo.msi
  std::wstring older_msi;  // the same package at a lower version, holding another rivo.scr
  // rivo.msi with one more deferred action, late in the script, that fails where the property
  // FAILLATE is set: the install or the uninstall fails after everything of Rivo's has run.
  std::wstring failing_msi;
};
TestFiles& Files();

// Runs `msiexec.exe <arguments>` to its end and returns its exit status.
DWORD RunMsiexec(const std::wstring& arguments);

// A value of the package's Property table, e.g. L"UpgradeCode"; empty when absent.
std::wstring PackageProperty(const std::wstring& msi, const wchar_t* name);
// The first field of the first row a query of the package's tables gives; empty when none.
std::wstring PackageQuery(const std::wstring& msi, const std::wstring& query);
// Every row a query gives, each field as text (numbers in decimal, null fields empty).
std::vector<std::vector<std::wstring>> PackageRows(const std::wstring& msi,
                                                   const std::wstring& query);
// A field of the package's summary information, e.g. PID_TEMPLATE (text) or PID_WORDCOUNT.
std::wstring PackageSummaryText(const std::wstring& msi, UINT field);
int PackageSummaryNumber(const std::wstring& msi, UINT field);

// The product codes installed for this upgrade code, i.e. the entries in the installed-apps list.
std::vector<std::wstring> InstalledProducts(const std::wstring& upgrade_code);
// What the installed-apps list shows of a product, e.g. INSTALLPROPERTY_VERSIONSTRING.
std::wstring ProductInfo(const std::wstring& product, const wchar_t* property);

// "major.minor.patch" of a program's VERSIONINFO.
std::wstring FileVersion(const std::wstring& path);

std::optional<std::vector<char>> FileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);
// The names in a folder, without "." and "..".
std::vector<std::wstring> FolderEntries(const std::wstring& folder);
FILETIME LastWriteTime(const std::wstring& path);

// %LOCALAPPDATA%\Programs\Rivo, where the package installs for the current user.
std::wstring InstallFolder();
// The short (8.3) form of an existing path, and its long form; the path itself when the file
// system has no other.
std::wstring ShortPath(const std::wstring& path);
std::wstring LongPath(const std::wstring& path);
// Whether two paths name the same file: short or long, in any case.
bool SameFile(const std::wstring& a, const std::wstring& b);

}  // namespace rivo::e2e
