// The user's choice of screen saver: the two values under HKCU\Control Panel\Desktop that the
// package sets, keeps, removes and puts back, and the notice that tells the running session.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rivo::win32::installer {

// One registry value exactly as stored, type and bytes; nullopt where there is no value.
struct StoredValue {
  DWORD type = REG_NONE;
  std::vector<std::uint8_t> data;
  friend bool operator==(const StoredValue&, const StoredValue&) = default;
};

// SCRNSAVE.EXE and ScreenSaveActive as they are at one moment.
struct SaverChoice {
  std::optional<StoredValue> saver;
  std::optional<StoredValue> active;
  friend bool operator==(const SaverChoice&, const SaverChoice&) = default;
};

SaverChoice ReadSaverChoice();
// Writes both values back as they were, removing those that were absent. Returns a Win32 error.
LONG RestoreSaverChoice(const SaverChoice& choice);

// Makes the file `saver` the screen saver, by its short path where it has one (as the display
// settings name a saver: no blank for the system to split its command line at), and activates
// it; both REG_SZ, as the display settings write them. Returns a Win32 error.
LONG ChooseSaver(const std::wstring& saver);
// Whether SCRNSAVE.EXE names one of `own_paths`' files in any of its forms: short or long,
// relative, in any case. Asked while the files exist: only then are their forms known.
bool NamesOneOf(const SaverChoice& choice, const std::vector<std::wstring>& own_paths);
// Removes both values, but only while SCRNSAVE.EXE is still as `read` holds it: a choice made
// since stays. Returns a Win32 error.
LONG ForgetSaver(const SaverChoice& read);

// Tells the running session and every top-level window that the saver settings changed.
void NotifySession(const SaverChoice& now);

// The choice as text for a deferred action's data, and back; nullopt for malformed text. The text
// holds only hex digits, ':', ';' and '-', so that no formatting of the installer alters it.
std::wstring EncodeSaverChoice(const SaverChoice& choice);
std::optional<SaverChoice> DecodeSaverChoice(const std::wstring& text);

}  // namespace rivo::win32::installer
