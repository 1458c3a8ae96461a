// Libraries of the system are loaded from the system folder only, with the restricted library
// search or, on a Windows 7 without it, by their full path.
#include "platform/win32/library_exports.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace rivo::win32 {
namespace {

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = towlower(c);
  return text;
}

std::wstring ModuleFolder(HMODULE module) {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(module, path, MAX_PATH);
  std::wstring p = path;
  return Lower(p.substr(0, p.find_last_of(L'\\')));
}

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH] = L"";
  GetSystemDirectoryW(folder, MAX_PATH);
  return Lower(folder);
}

// A library of the same name as a system one would be, lying in the program's folder: a copy of
// this test program under another name, which the usual search finds there.
class PlantedLibrary {
 public:
  PlantedLibrary() {
    wchar_t self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    path_ = self;
    path_ = path_.substr(0, path_.find_last_of(L'\\') + 1) + kName;
    CopyFileW(self, path_.c_str(), FALSE);
  }
  ~PlantedLibrary() { DeleteFileW(path_.c_str()); }
  PlantedLibrary(const PlantedLibrary&) = delete;
  PlantedLibrary& operator=(const PlantedLibrary&) = delete;

  static constexpr const wchar_t* kName = L"rivo_planted.dll";

 private:
  std::wstring path_;
};

class SystemLibrary : public ::testing::TestWithParam<bool> {};

TEST_P(SystemLibrary, ComesFromTheSystemFolder) {
  HMODULE module = LoadSystemLibrary(L"mpr.dll", GetParam());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(ModuleFolder(module), SystemFolder());
  FreeLibrary(module);
}

TEST_P(SystemLibrary, OneInTheProgramsFolderIsNeverLoaded) {
  PlantedLibrary planted;
  HMODULE found = LoadLibraryExW(PlantedLibrary::kName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(found, nullptr) << "the usual search does not find the planted library";
  FreeLibrary(found);
  EXPECT_EQ(LoadSystemLibrary(PlantedLibrary::kName, GetParam()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(RestrictedSearchOrNot, SystemLibrary, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "WithRestrictedSearch" : "WithoutRestrictedSearch";
                         });

}  // namespace
}  // namespace rivo::win32
