// The per-user settings store in the registry.

#include "platform/win32/registry_settings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_process.h"
#include "settings/settings_store.h"
#include "startup/saver_api.h"
#include "system_state.h"

namespace rivo::win32 {
namespace {

// The tests below read what this name writes under HKEY_CURRENT_USER\Software\RivoStoreTest, the
// key that SetUp and TearDown delete.
constexpr const char* kTestApp = "RivoStoreTest";

// What the registry itself holds for a value: its type and its text.
struct RawValue {
  DWORD type = 0;
  std::wstring text;
};

// Reads one value with RRF_RT_ANY, so any type is returned, and with RRF_NOEXPAND, so expandable
// text stays as stored. The size is in bytes (512 here); a value too big for the buffer, like a
// missing one, gives nullopt.
std::optional<RawValue> Raw(const wchar_t* key, const wchar_t* name) {
  RawValue v;
  wchar_t buffer[256] = {};
  DWORD size = sizeof buffer;
  if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &v.type, buffer,
                   &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Only the text up to the first zero is kept.
  v.text = buffer;
  return v;
}

class RegistryStore : public ::testing::Test {
 protected:
  // The delete's result is ignored: on a first run the key does not exist yet, and each test must
  // start with no key at all.
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\RivoStoreTest"); }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\RivoStoreTest"); }
};

TEST_F(RegistryStore, TextComesBackAsStoredAndLivesAsAStringUnderTheSectionKey) {
  // The empty and space-padded texts show that the store keeps text as given, neither trimming it
  // nor reading it as a number; the last text arrives as UTF-8 bytes.
  const std::string texts[] = {"5", "2147483647", "", " 12 ", "\xe7\xa7\x92"};  // the last: 秒
  for (const std::string& text : texts) {
    ASSERT_TRUE(WriteRegistrySetting(kTestApp, "SEC_02", "Max", text));
    EXPECT_EQ(ReadRegistrySetting(kTestApp, "SEC_02", "Max"), text);
    auto raw = Raw(L"Software\\RivoStoreTest\\SEC_02", L"Max");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->type, static_cast<DWORD>(REG_SZ));
  }
  // After the loop only the last text is left in the registry, so this checks that the UTF-8 input
  // was stored as one UTF-16 unit.
  EXPECT_EQ(Raw(L"Software\\RivoStoreTest\\SEC_02", L"Max")->text, L"\u79d2");
}

TEST_F(RegistryStore, AbsentKeyValueOrTextReadsAsAbsent) {
  EXPECT_EQ(ReadRegistrySetting(kTestApp, "SEC_02", "Max"), std::nullopt);  // no key
  ASSERT_TRUE(WriteRegistrySetting(kTestApp, "SEC_02", "Other", "1"));
  EXPECT_EQ(ReadRegistrySetting(kTestApp, "SEC_02", "Max"), std::nullopt);  // no value
  DWORD number = 7;
  // A number under the same name must read as absent, not be turned into text.
  RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\RivoStoreTest\\SEC_02", L"Max", REG_DWORD, &number,
                  sizeof number);
  EXPECT_EQ(ReadRegistrySetting(kTestApp, "SEC_02", "Max"), std::nullopt);  // not text
}

TEST_F(RegistryStore, TextWithoutTerminatorIsReadWhole) {
  // Another program may store the characters alone, without the closing zero.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\RivoStoreTest\\SEC_02", 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Four bytes, two characters and no terminating zero: the reader must use the stored length
  // rather than look for a zero.
  RegSetValueExW(key, L"Max", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"42"), 2 * sizeof(wchar_t));
  RegCloseKey(key);
  EXPECT_EQ(ReadRegistrySetting(kTestApp, "SEC_02", "Max"), "42");
}

TEST_F(RegistryStore, TextReadsAsTheSystemConvertsIt) {
  // Unpaired surrogates included: the store's reading and the system's conversion never differ.
  const std::wstring texts[] = {
      L"1\xD800"
      L"2",
      L"\xDC00", L"\xD83D\xDE00", L"\xD83D", L"\u79d2"};
  for (const std::wstring& text : texts) {
    // This size counts the terminating zero, as a normal writer stores it.
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\RivoStoreTest\\SEC_02", L"Max", REG_SZ,
                    text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    // Narrow is the yardstick: whatever it makes of an unpaired surrogate, the store's read must
    // give the same bytes.
    EXPECT_EQ(ReadRegistrySetting(kTestApp, "SEC_02", "Max"), Narrow(text));
  }
}

// The saver's own settings, saved and loaded through the Windows adapter.
TEST(SaverSettings, LiveUnderSoftwareRivoAsStrings) {
  // These tests write the program's real keys, so the user's values are kept here and put back (or
  // removed) when the test ends.
  testing::SavedRegistryValue max(L"Software\\Rivo\\SEC_02", L"Max");
  testing::SavedRegistryValue logo(L"Software\\Rivo\\CHK_02", L"Chk_1");
  Win32Process process(GetModuleHandleW(nullptr), "/x");
  SaverApi api(process.Runtime(), process);
  api.gIntervalSec = 12;
  api.gShowLogo = 0;
  // SaveSettings is called inside Runtime().Deliver, and LoadSettings is called the same way
  // below.
  process.Runtime().Deliver([&] { SaveSettings(api); });

  auto stored_max = Raw(L"Software\\Rivo\\SEC_02", L"Max");
  auto stored_logo = Raw(L"Software\\Rivo\\CHK_02", L"Chk_1");
  ASSERT_TRUE(stored_max && stored_logo);
  EXPECT_EQ(stored_max->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(stored_max->text, L"12");
  EXPECT_EQ(stored_logo->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(stored_logo->text, L"0");

  // The fields are first set away from the saved values, so the load has to restore them for the
  // checks to pass.
  api.gIntervalSec = 0;
  api.gShowLogo = 1;
  process.Runtime().Deliver([&] { LoadSettings(api); });
  EXPECT_EQ(api.gIntervalSec, 12);
  EXPECT_EQ(api.gShowLogo, 0);
}

TEST(SaverSettings, AbsentSettingsGiveTheDefaults) {
  testing::SavedRegistryValue max(L"Software\\Rivo\\SEC_02", L"Max");
  testing::SavedRegistryValue logo(L"Software\\Rivo\\CHK_02", L"Chk_1");
  // With both values gone, the load has to fall back to the defaults: an interval of 5 and the
  // logo shown.
  max.Remove();
  logo.Remove();
  Win32Process process(GetModuleHandleW(nullptr), "/x");
  SaverApi api(process.Runtime(), process);
  process.Runtime().Deliver([&] { LoadSettings(api); });
  EXPECT_EQ(api.gIntervalSec, 5);
  EXPECT_EQ(api.gShowLogo, 1);
}

}  // namespace
}  // namespace rivo::win32
