// The custom actions of rivo.msi (rivo.wxs): the user's choice of screen saver, read before the
// package changes anything, then written, kept or removed by deferred actions in the user's own
// context, each with a rollback action that puts back what was read. Deferred actions see no
// properties; they get their data through CustomActionData, which rivo.wxs sets.
#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include <optional>
#include <string>

#include "saver_choice.h"

namespace rivo::win32::installer {
namespace {

// The properties the first action leaves the choice in, encoded, for the data of the others, and
// whether it names the installed Rivo ("1") for their conditions.
constexpr const wchar_t* kChoiceBefore = L"SaverChoiceBefore";
constexpr const wchar_t* kChoiceIsRivo = L"SaverChoiceIsRivo";

std::wstring Property(MSIHANDLE install, const wchar_t* name) {
  DWORD size = 0;
  wchar_t none[1] = L"";
  if (MsiGetPropertyW(install, name, none, &size) != ERROR_MORE_DATA) return L"";
  std::wstring value(size + 1, L'\0');
  size = static_cast<DWORD>(value.size());
  if (MsiGetPropertyW(install, name, value.data(), &size) != ERROR_SUCCESS) return L"";
  value.resize(size);
  return value;
}

// A line in the installer's log (msiexec /l*v).
void Log(MSIHANDLE install, const std::wstring& text) {
  MSIHANDLE record = MsiCreateRecord(0);
  MsiRecordSetStringW(record, 0, (L"Rivo: " + text).c_str());
  MsiProcessMessage(install, INSTALLMESSAGE_INFO, record);
  MsiCloseHandle(record);
}

UINT Result(MSIHANDLE install, const wchar_t* what, LONG status) {
  if (status == ERROR_SUCCESS) return ERROR_SUCCESS;
  Log(install, std::wstring(what) + L" failed with error " + std::to_wstring(status));
  return ERROR_INSTALL_FAILURE;
}

}  // namespace
}  // namespace rivo::win32::installer

using namespace rivo::win32::installer;

// Immediate: reads both values before anything changes them, including the removal of an older
// version during an upgrade, and tells whether SCRNSAVE.EXE names Rivo, as installed (INSTALLDIR)
// or as an earlier install wrote it (WRITTENSAVER): the program's file still exists now.
extern "C" __declspec(dllexport) UINT __stdcall ReadSaverChoiceAction(MSIHANDLE install) {
  SaverChoice read = ReadSaverChoice();
  std::wstring choice = EncodeSaverChoice(read);
  bool is_rivo = NamesOneOf(
      read, {Property(install, L"INSTALLDIR") + L"rivo.scr", Property(install, L"WRITTENSAVER")});
  Log(install, L"saver choice before: " + choice + (is_rivo ? L" (Rivo)" : L""));
  if (MsiSetPropertyW(install, kChoiceBefore, choice.c_str()) != ERROR_SUCCESS ||
      MsiSetPropertyW(install, kChoiceIsRivo, is_rivo ? L"1" : L"") != ERROR_SUCCESS) {
    return ERROR_INSTALL_FAILURE;
  }
  return ERROR_SUCCESS;
}

// Deferred; data: the installed file to make the screen saver.
extern "C" __declspec(dllexport) UINT __stdcall ChooseSaverAction(MSIHANDLE install) {
  std::wstring saver = Property(install, L"CustomActionData");
  if (saver.empty()) return Result(install, L"choosing the saver (no path)", ERROR_INVALID_DATA);
  UINT result = Result(install, L"choosing the saver", ChooseSaver(saver));
  NotifySession(ReadSaverChoice());
  return result;
}

namespace {

std::optional<SaverChoice> ChoiceData(MSIHANDLE install) {
  std::wstring data = Property(install, L"CustomActionData");
  std::optional<SaverChoice> choice = DecodeSaverChoice(data);
  if (!choice) Log(install, L"not a saver choice: \"" + data + L"\"");
  return choice;
}

}  // namespace

// Deferred and rollback; data: a choice as ReadSaverChoiceAction encoded it, to put back exactly.
extern "C" __declspec(dllexport) UINT __stdcall RestoreSaverChoiceAction(MSIHANDLE install) {
  std::optional<SaverChoice> choice = ChoiceData(install);
  if (!choice) return ERROR_INSTALL_FAILURE;
  UINT result = Result(install, L"restoring the saver choice", RestoreSaverChoice(*choice));
  NotifySession(*choice);
  return result;
}

// Deferred, where the choice read names Rivo; data: that choice. Removes it unless it changed
// since.
extern "C" __declspec(dllexport) UINT __stdcall ForgetSaverAction(MSIHANDLE install) {
  std::optional<SaverChoice> choice = ChoiceData(install);
  if (!choice) return ERROR_INSTALL_FAILURE;
  UINT result = Result(install, L"forgetting the saver", ForgetSaver(*choice));
  NotifySession(ReadSaverChoice());
  return result;
}
