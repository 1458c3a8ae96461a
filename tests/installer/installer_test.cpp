// rivo.msi installed, upgraded and removed the way a user or an administrator does it, with
// msiexec and no user interface, and checked from outside: the files, the user's desktop
// settings, the installed-apps list and the saver itself.
#include <windows.h>

#include <msi.h>
#include <msidefs.h>
#include <psapi.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "package.h"
#include "saver_test.h"

namespace rivo::e2e {
namespace {

constexpr DWORD kSuccess = ERROR_SUCCESS;
constexpr const wchar_t* kSaverName = L"SCRNSAVE.EXE";
constexpr const wchar_t* kActiveName = L"ScreenSaveActive";
// A saver the user picked instead of Rivo.
constexpr const wchar_t* kOtherSaver = L"C:\\windows\\system32\\other.scr";

std::wstring Quoted(const std::wstring& text) {
  return L"\"" + text + L"\"";
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = towlower(c);
  return text;
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = towupper(c);
  return text;
}

std::wstring ImagePath(DWORD process_id) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
  wchar_t path[MAX_PATH] = L"";
  DWORD size = MAX_PATH;
  if (process != nullptr) {
    QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
  }
  return path;
}

std::wstring InstalledSaver() {
  return InstallFolder() + L"\\rivo.scr";
}

// Every test starts and ends with no Rivo product installed; the desktop values and the user's
// Rivo settings are put back as they were (SaverTest and the values below).
class Installer : public SaverTest {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    upgrade_code_ = PackageProperty(Files().msi, L"UpgradeCode");
    ASSERT_FALSE(upgrade_code_.empty()) << "rivo.msi has no upgrade code";
    RemoveEveryRivo();
    ASSERT_TRUE(Products().empty()) << "a Rivo product from before could not be removed";
  }
  void TearDown() override {
    RemoveEveryRivo();
    SaverTest::TearDown();
  }

  static DWORD Install(const std::wstring& msi) {
    return RunMsiexec(L"/i " + Quoted(msi) + L" /qn");
  }
  static DWORD Uninstall(const std::wstring& msi) {
    return RunMsiexec(L"/x " + Quoted(msi) + L" /qn");
  }
  // The same, with the failing package's late action armed.
  static DWORD InstallFailingLate() {
    return RunMsiexec(L"/i " + Quoted(Files().failing_msi) + L" /qn FAILLATE=1");
  }
  static DWORD UninstallFailingLate() {
    return RunMsiexec(L"/x " + Quoted(Files().failing_msi) + L" /qn FAILLATE=1");
  }
  std::vector<std::wstring> Products() const { return InstalledProducts(upgrade_code_); }
  static std::wstring InstalledSaver() { return rivo::e2e::InstalledSaver(); }

  // The installed program is the built rivo.scr, byte for byte, and the only file of its folder.
  static void ExpectBuiltSaverInstalled() {
    EXPECT_EQ(FolderEntries(InstallFolder()), std::vector<std::wstring>{L"rivo.scr"});
    auto installed = FileBytes(InstalledSaver());
    ASSERT_TRUE(installed.has_value()) << "nothing at " << testing::PrintToString(InstalledSaver());
    EXPECT_TRUE(*installed == FileBytes(Files().saver)) << "the installed rivo.scr differs";
  }
  // Rivo is the user's screen saver, from where it is installed, named by its short path where
  // the file system has short names (as the display settings name a saver), so that no blank
  // splits the command line the system starts it with.
  void ExpectRivoIsTheScreenSaver(const std::wstring& installed = InstalledSaver()) const {
    ASSERT_EQ(saver_.Type(), static_cast<DWORD>(REG_SZ));
    std::wstring named = saver_.Text().value_or(L"");
    EXPECT_TRUE(SameFile(named, installed)) << testing::PrintToString(named);
    EXPECT_EQ(Lower(named), Lower(ShortPath(installed)));
    ASSERT_EQ(active_.Type(), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(active_.Text(), L"1");
  }
  // The user's choice of screen saver is exactly as it was.
  void ExpectChoiceKept(const std::optional<std::wstring>& saver,
                        const std::optional<std::wstring>& active) const {
    EXPECT_EQ(saver_.Text(), saver);
    EXPECT_EQ(active_.Text(), active);
  }
  // Both values, present or not, as the registry holds them: type and text.
  struct Choice {
    DWORD saver_type;
    std::optional<std::wstring> saver;
    DWORD active_type;
    std::optional<std::wstring> active;
    bool operator==(const Choice&) const = default;
    friend void PrintTo(const Choice& c, std::ostream* os) {
      *os << "SCRNSAVE.EXE " << c.saver_type << " " << testing::PrintToString(c.saver)
          << ", ScreenSaveActive " << c.active_type << " " << testing::PrintToString(c.active);
    }
  };
  Choice CurrentChoice() const {
    return {saver_.Type(), saver_.Text(), active_.Type(), active_.Text()};
  }
  // One entry in the installed-apps list: Rivo, with the icon and rivo.scr's own version.
  void ExpectOneProduct(const std::wstring& version) const {
    std::vector<std::wstring> products = Products();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_INSTALLEDPRODUCTNAME), L"Rivo");
    EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_VERSIONSTRING), version);
    std::wstring icon = ProductInfo(products[0], INSTALLPROPERTY_PRODUCTICON);
    EXPECT_TRUE(FileExists(icon)) << "no product icon at " << testing::PrintToString(icon);
    // Installed for this user, not for the machine.
    EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_ASSIGNMENTTYPE), L"0");
  }

  void RemoveEveryRivo() const {
    for (const std::wstring& product : Products()) RunMsiexec(L"/x " + product + L" /qn");
  }

  std::wstring upgrade_code_;
  RegistryValue saver_{kDesktopKey, kSaverName};
  RegistryValue active_{kDesktopKey, kActiveName};
  // The installer's own mark beside the user's settings.
  RegistryValue install_mark_{L"Software\\Rivo", L"InstallFolder"};
};

TEST_F(Installer, PackageNeedsNoAdministratorAndIsFor64BitWindowsOnly) {
  // The summary's no-elevation flag: a per-user package that Windows installs without a prompt.
  constexpr int kNoElevation = 8;
  EXPECT_NE(PackageSummaryNumber(Files().msi, PID_WORDCOUNT) & kNoElevation, 0);
  // The platform: a 32-bit Windows refuses the package with the installer's own message.
  EXPECT_EQ(PackageSummaryText(Files().msi, PID_TEMPLATE), L"x64;1033");
  EXPECT_EQ(PackageProperty(Files().msi, L"ALLUSERS"), L"");
}

TEST_F(Installer, ProgramCarriesItsFileVersionInThePackage) {
  EXPECT_EQ(PackageQuery(Files().msi, L"SELECT `Version` FROM `File` WHERE `File` = 'rivo.scr'"),
            FileVersion(Files().saver) + L".0");
}

// The installed program carries neither a symbol table nor debug sections: no more to download
// and map than it runs.
TEST_F(Installer, InstalledProgramCarriesNoSymbols) {
  ASSERT_EQ(Install(Files().msi), kSuccess);
  auto bytes = FileBytes(InstalledSaver());
  ASSERT_TRUE(bytes.has_value());
  ASSERT_GT(bytes->size(), sizeof(IMAGE_DOS_HEADER));
  IMAGE_DOS_HEADER dos;
  std::memcpy(&dos, bytes->data(), sizeof(dos));
  ASSERT_LE(static_cast<std::size_t>(dos.e_lfanew) + sizeof(IMAGE_NT_HEADERS), bytes->size());
  IMAGE_NT_HEADERS nt;
  std::memcpy(&nt, bytes->data() + dos.e_lfanew, sizeof(nt));
  ASSERT_EQ(nt.Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
  EXPECT_EQ(nt.FileHeader.NumberOfSymbols, 0u);
  EXPECT_EQ(nt.FileHeader.PointerToSymbolTable, 0u);
  std::size_t sections = static_cast<std::size_t>(dos.e_lfanew) +
                         offsetof(IMAGE_NT_HEADERS, OptionalHeader) +
                         nt.FileHeader.SizeOfOptionalHeader;
  for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
    IMAGE_SECTION_HEADER section;
    ASSERT_LE(sections + (i + 1) * sizeof(section), bytes->size());
    std::memcpy(&section, bytes->data() + sections + i * sizeof(section), sizeof(section));
    std::string name(reinterpret_cast<const char*>(section.Name),
                     strnlen(reinterpret_cast<const char*>(section.Name), IMAGE_SIZEOF_SHORT_NAME));
    // Long names ("/4") live in the symbol table's strings: only debug sections have them here.
    EXPECT_TRUE(name.rfind(".debug", 0) != 0 && name.rfind('/', 0) != 0) << name;
  }
}

TEST_F(Installer, FirstInstallWithNoSaverSetMakesRivoTheScreenSaver) {
  saver_.Remove();
  active_.Remove();

  ASSERT_EQ(Install(Files().msi), kSuccess);

  ExpectBuiltSaverInstalled();
  ExpectRivoIsTheScreenSaver();
  ExpectOneProduct(FileVersion(Files().saver));
}

TEST_F(Installer, FirstInstallOverAnotherSaverMakesRivoTheScreenSaver) {
  saver_.SetText(kOtherSaver);
  active_.SetText(L"0");

  ASSERT_EQ(Install(Files().msi), kSuccess);

  ExpectBuiltSaverInstalled();
  ExpectRivoIsTheScreenSaver();
  ExpectOneProduct(FileVersion(Files().saver));
}

TEST_F(Installer, InstalledSaverStartsFullScreenFromItsInstalledPath) {
  ASSERT_EQ(Install(Files().msi), kSuccess);

  auto saver = StartFullScreen(L"/s");
  EXPECT_EQ(Lower(ImagePath(saver->Id())), Lower(InstalledSaver()));
  PressKey(VK_ESCAPE);
  ExpectEndedCleanly(*saver);
}

TEST_F(Installer, UpgradeFromAnOlderVersionLeavesOneProductAndKeepsTheSettings) {
  ASSERT_EQ(Install(Files().older_msi), kSuccess);
  ExpectOneProduct(PackageProperty(Files().older_msi, L"ProductVersion"));
  ASSERT_FALSE(FileBytes(InstalledSaver()) == FileBytes(Files().saver))
      << "the older package must hold another rivo.scr, or replacing it shows nothing";
  interval_.SetText(L"7");
  ExpectRivoIsTheScreenSaver();
  std::optional<std::wstring> saver = saver_.Text(), active = active_.Text();

  ASSERT_EQ(Install(Files().msi), kSuccess);

  ExpectOneProduct(FileVersion(Files().saver));
  ExpectBuiltSaverInstalled();
  // Still Rivo, at the same path, written as it was.
  ExpectChoiceKept(saver, active);
  ExpectRivoIsTheScreenSaver();
  EXPECT_EQ(interval_.Text(), L"7") << "the user's settings were not kept";
}

TEST_F(Installer, UpgradeAfterAnotherSaverWasPickedKeepsThatChoice) {
  ASSERT_EQ(Install(Files().older_msi), kSuccess);
  saver_.SetText(kOtherSaver);
  active_.SetText(L"0");

  ASSERT_EQ(Install(Files().msi), kSuccess);

  ExpectOneProduct(FileVersion(Files().saver));
  ExpectBuiltSaverInstalled();
  ExpectChoiceKept(kOtherSaver, L"0");
}

TEST_F(Installer, SameVersionAgainChangesNothingAndSucceeds) {
  ASSERT_EQ(Install(Files().msi), kSuccess);
  FILETIME written = LastWriteTime(InstalledSaver());
  std::vector<std::wstring> products = Products();

  ASSERT_EQ(Install(Files().msi), kSuccess);

  EXPECT_EQ(Products(), products);
  FILETIME now = LastWriteTime(InstalledSaver());
  EXPECT_EQ(CompareFileTime(&written, &now), 0) << "rivo.scr was written again";
  ExpectBuiltSaverInstalled();
  ExpectRivoIsTheScreenSaver();
}

TEST_F(Installer, OlderVersionOverNewerIsRefusedAndLeavesTheNewer) {
  ASSERT_EQ(Install(Files().msi), kSuccess);

  EXPECT_EQ(Install(Files().older_msi), static_cast<DWORD>(ERROR_INSTALL_FAILURE));

  ExpectOneProduct(FileVersion(Files().saver));
  ExpectBuiltSaverInstalled();
  ExpectRivoIsTheScreenSaver();
}

// What the user had chosen before an installation that fails late; "no value" is a choice too.
struct ChoiceBefore {
  const char* name;
  std::optional<std::wstring> saver;
  std::optional<std::wstring> active;
  friend void PrintTo(const ChoiceBefore& c, std::ostream* os) { *os << c.name; }
};

class FailedLateInstall : public Installer, public testing::WithParamInterface<ChoiceBefore> {};

TEST_P(FailedLateInstall, LeavesTheChoiceExactlyAsItWas) {
  const ChoiceBefore& before = GetParam();
  for (auto [value, text] :
       {std::pair{&saver_, before.saver}, std::pair{&active_, before.active}}) {
    if (text) {
      value->SetText(*text);
    } else {
      value->Remove();
    }
  }
  Choice expected = CurrentChoice();

  EXPECT_NE(InstallFailingLate(), kSuccess);

  EXPECT_TRUE(Products().empty());
  EXPECT_FALSE(FileExists(InstalledSaver()));
  EXPECT_EQ(CurrentChoice(), expected);
}

INSTANTIATE_TEST_SUITE_P(Before, FailedLateInstall,
                         testing::Values(ChoiceBefore{"AnotherSaverInactive", kOtherSaver, L"0"},
                                         ChoiceBefore{"AnotherSaverNoActiveValue", kOtherSaver,
                                                      std::nullopt},
                                         ChoiceBefore{"NoValues", std::nullopt, std::nullopt}),
                         ParamName());

TEST_F(Installer, FailedLateUninstallLeavesTheChoiceExactlyAsItWas) {
  ASSERT_EQ(Install(Files().failing_msi), kSuccess) << "the late action fails only when armed";
  ExpectRivoIsTheScreenSaver();
  // Rivo chosen but switched off since: the rollback must bring back this, not a new choice.
  active_.SetText(L"0");
  Choice expected = CurrentChoice();

  EXPECT_NE(UninstallFailingLate(), kSuccess);

  // The program is back. (Wine's rollback does not register the product again, so the
  // installed-apps list is not asked here.)
  EXPECT_TRUE(FileExists(InstalledSaver()));
  EXPECT_EQ(CurrentChoice(), expected);
  // Registered again where the rollback did not, so that the clean-up removes the program.
  if (Products().empty()) Install(Files().failing_msi);
}

TEST_F(Installer, PerMachineInstallIsRefusedAndWritesNothingForTheMachine) {
  ASSERT_FALSE(FileExists(InstalledSaver())) << "a program left from before";
  saver_.SetText(kOtherSaver);
  active_.SetText(L"0");
  std::wstring product = PackageProperty(Files().msi, L"ProductCode");
  ASSERT_FALSE(product.empty());
  // The product's per-machine keys: its installed-apps entry and the installer's registration of
  // it (under the product code with each group's hex digits reversed).
  std::wstring hex;
  for (wchar_t c : product) {
    if (iswxdigit(c)) hex += c;
  }
  ASSERT_EQ(hex.size(), 32u);
  std::wstring packed(hex.rbegin() + 24, hex.rend());
  packed.append(hex.rbegin() + 20, hex.rbegin() + 24);
  packed.append(hex.rbegin() + 16, hex.rbegin() + 20);
  for (std::size_t i = 16; i < 32; i += 2) packed += {hex[i + 1], hex[i]};
  const std::wstring machine_keys[] = {
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product,
      L"Software\\Classes\\Installer\\Products\\" + packed,
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Products\\" +
          packed};

  EXPECT_EQ(RunMsiexec(L"/i " + Quoted(Files().msi) + L" ALLUSERS=1 /qn"),
            static_cast<DWORD>(ERROR_INSTALL_FAILURE));

  EXPECT_TRUE(Products().empty());
  EXPECT_FALSE(FileExists(InstalledSaver()));
  ExpectChoiceKept(kOtherSaver, L"0");
  for (const std::wstring& machine_key : machine_keys) {
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      HKEY key = nullptr;
      LONG status =
          RegOpenKeyExW(HKEY_LOCAL_MACHINE, machine_key.c_str(), 0, KEY_READ | view, &key);
      if (status == ERROR_SUCCESS) RegCloseKey(key);
      EXPECT_EQ(status, ERROR_FILE_NOT_FOUND) << testing::PrintToString(machine_key);
    }
  }
  // The refusal tells why.
  std::wstring message = PackageQuery(
      Files().msi,
      L"SELECT `Description` FROM `LaunchCondition` WHERE `Condition` = 'NOT ALLUSERS'");
  EXPECT_NE(message.find(L"current user"), std::wstring::npos) << testing::PrintToString(message);

  // Without it, the same package installs for the user.
  ASSERT_EQ(Install(Files().msi), kSuccess);
  ExpectOneProduct(FileVersion(Files().saver));
}

// Every custom action is a function of the package's own DLL or sets a property: none starts a
// program (no console window, nothing a registry-editing policy or a security tool stops), and
// only deferred actions may leave the user's context (the rest impersonate).
TEST_F(Installer, CustomActionsRunNoProgram) {
  constexpr int kBaseType = 0x07, kDll = 1, kTextData = 3;
  constexpr int kInScript = 0x400, kNoImpersonate = 0x800;
  auto actions = PackageRows(Files().msi, L"SELECT `Action`, `Type`, `Source` FROM `CustomAction`");
  ASSERT_FALSE(actions.empty());
  for (const auto& action : actions) {
    SCOPED_TRACE(testing::PrintToString(action[0]));
    int type = std::stoi(action[1]);
    EXPECT_TRUE((type & kBaseType) == kDll || (type & kBaseType) == kTextData) << "type " << type;
    if ((type & kBaseType) == kDll) {
      EXPECT_FALSE(PackageQuery(Files().msi,
                                L"SELECT `Name` FROM `Binary` WHERE `Name` = '" + action[2] + L"'")
                       .empty())
          << "a DLL that is not the package's own";
    }
    if (!(type & kInScript)) {
      EXPECT_EQ(type & kNoImpersonate, 0) << "type " << type;
    }
  }
}

// Listens, on a thread of its own, for the broadcast that tells the session's windows that the
// screen-saver setting changed.
class SettingChangeListener {
 public:
  SettingChangeListener() {
    thread_ = std::thread([this] { Run(); });
    WaitUntil([this] { return window_.load() != nullptr; }, kStartMs);
  }
  ~SettingChangeListener() {
    if (HWND window = window_.load()) PostMessageW(window, WM_CLOSE, 0, 0);
    thread_.join();
  }
  SettingChangeListener(const SettingChangeListener&) = delete;
  SettingChangeListener& operator=(const SettingChangeListener&) = delete;

  bool ready() const { return window_.load() != nullptr; }
  int heard() const { return heard_.load(); }
  void Forget() { heard_ = 0; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<SettingChangeListener*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_SETTINGCHANGE && w == SPI_SETSCREENSAVEACTIVE && self != nullptr) {
      ++self->heard_;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, w, l);
  }
  void Run() {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = Procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"RivoSettingChangeListener";
    RegisterClassW(&window_class);
    // A top-level window, not a message-only one: broadcasts reach only top-level windows.
    HWND window = CreateWindowExW(0, window_class.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, window_class.hInstance, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    window_ = window;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    window_ = nullptr;
  }

  std::thread thread_;
  std::atomic<HWND> window_{nullptr};
  std::atomic<int> heard_{0};
};

TEST_F(Installer, SessionIsToldWhenTheChoiceChanges) {
  saver_.SetText(kOtherSaver);
  active_.SetText(L"0");
  SettingChangeListener listener;
  ASSERT_TRUE(listener.ready());

  ASSERT_EQ(Install(Files().msi), kSuccess);
  ExpectRivoIsTheScreenSaver();
  EXPECT_TRUE(WaitUntil([&] { return listener.heard() > 0; }, kSettleMs))
      << "no WM_SETTINGCHANGE for the screen saver after the install";

  listener.Forget();
  ASSERT_EQ(Uninstall(Files().msi), kSuccess);
  EXPECT_FALSE(saver_.Exists());
  EXPECT_TRUE(WaitUntil([&] { return listener.heard() > 0; }, kSettleMs))
      << "no WM_SETTINGCHANGE for the screen saver after the uninstall";
}

// How SCRNSAVE.EXE may name the installed Rivo by the time it is removed: as the installer wrote
// it, or as the user or another program set it since.
struct NamedAs {
  const char* name;
  std::wstring (*path)();
  friend void PrintTo(const NamedAs& n, std::ostream* os) { *os << n.name; }
};

class UninstallWhileRivoIsTheSaver : public Installer,
                                     public testing::WithParamInterface<NamedAs> {};

TEST_P(UninstallWhileRivoIsTheSaver, RemovesTheChoiceAndWhatItInstalledButNotTheUsersSettings) {
  // The per-user Programs folder is the package's to remove when it made it.
  std::wstring programs = InstallFolder().substr(0, InstallFolder().find_last_of(L'\\'));
  RemoveDirectoryW(programs.c_str());
  ASSERT_FALSE(FolderExists(programs)) << "the Programs folder holds something of another's";
  ASSERT_EQ(Install(Files().msi), kSuccess);
  interval_.SetText(L"7");
  saver_.SetText(GetParam().path());

  ASSERT_EQ(Uninstall(Files().msi), kSuccess);

  EXPECT_TRUE(Products().empty());
  EXPECT_FALSE(FileExists(InstalledSaver()));
  EXPECT_FALSE(FolderExists(InstallFolder()));
  EXPECT_FALSE(FolderExists(programs)) << "the empty Programs folder stayed";
  EXPECT_FALSE(saver_.Exists()) << "a saver setting names the removed program";
  EXPECT_FALSE(active_.Exists());
  EXPECT_FALSE(install_mark_.Exists());
  EXPECT_EQ(interval_.Text(), L"7") << "the user's Rivo settings were removed";
}

INSTANTIATE_TEST_SUITE_P(
    Path, UninstallWhileRivoIsTheSaver,
    testing::Values(NamedAs{"AsInstalled",
                            [] {
                              RegistryValue saver(kDesktopKey, kSaverName);
                              return saver.Text().value_or(L"");
                            }},
                    NamedAs{"Long", [] { return LongPath(InstalledSaver()); }},
                    NamedAs{"ShortInUpperCase", [] { return Upper(ShortPath(InstalledSaver())); }},
                    NamedAs{"LongInUpperCase", [] { return Upper(LongPath(InstalledSaver())); }}),
    ParamName());

TEST_F(Installer, UninstallAfterAnotherSaverWasPickedLeavesThatChoice) {
  ASSERT_EQ(Install(Files().msi), kSuccess);
  saver_.SetText(kOtherSaver);

  ASSERT_EQ(Uninstall(Files().msi), kSuccess);

  EXPECT_TRUE(Products().empty());
  EXPECT_FALSE(FileExists(InstalledSaver()));
  ExpectChoiceKept(kOtherSaver, L"1");
}

// A profile folder whose name has a blank ("First Last"): the package installs under it, the
// saver it names starts in the mode asked for, and removing it leaves nothing behind.
TEST_F(Installer, ProfileFolderWithABlank) {
  // Beside the user's own profile folder, named without "..": the program's path as the system
  // reports it is the one the command line holds.
  wchar_t beside[MAX_PATH] = L"", profile[MAX_PATH] = L"";
  ExpandEnvironmentStringsW(L"%USERPROFILE%\\..\\First Last", beside, MAX_PATH);
  GetFullPathNameW(beside, MAX_PATH, profile, nullptr);
  std::wstring local = std::wstring(profile) + L"\\AppData\\Local";
  for (const std::wstring& folder :
       {std::wstring(profile), std::wstring(profile) + L"\\AppData", local}) {
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  std::wstring installed = local + L"\\Programs\\Rivo\\rivo.scr";
  {
    // The user's local application data, as the system tells every program where it is.
    RegistryValue shell_folder(
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
        L"Local AppData");
    RegistryValue shell_folder_seen(
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", L"Local AppData");
    shell_folder.SetText(local);
    shell_folder_seen.SetText(local);

    ASSERT_EQ(Install(Files().msi), kSuccess);
    ASSERT_TRUE(FileExists(installed)) << "not installed under the profile with a blank";
    ExpectRivoIsTheScreenSaver(installed);
    if (ShortPath(installed) != installed) {
      EXPECT_EQ(saver_.Text().value_or(L"").find(L' '), std::wstring::npos)
          << "the saver is named by a path with a blank where a short one exists";
    }

    // The long path, unquoted, as the display settings may start a saver named so.
    SaverProcess saver(installed, L"/s", SaverProcess::Path::kUnquoted);
    ASSERT_NO_FATAL_FAILURE(ExpectFullScreenUntilEscape(saver));

    ASSERT_EQ(Uninstall(Files().msi), kSuccess);
    EXPECT_FALSE(FileExists(installed));
    EXPECT_FALSE(saver_.Exists()) << "a saver setting names the removed program";
    EXPECT_FALSE(active_.Exists());
  }
  for (const std::wstring& folder :
       {local, std::wstring(profile) + L"\\AppData", std::wstring(profile)}) {
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str())) << "something was left in the profile";
  }
}

TEST_F(Installer, FailedInstallLeavesNothingBehind) {
  // Without values from before: Windows' rollback puts earlier values back, Wine's removes them.
  saver_.Remove();
  active_.Remove();
  // A file where the program's folder belongs: the installer cannot create the folder.
  std::wstring blocker = InstallFolder();
  CreateDirectoryW((blocker.substr(0, blocker.find_last_of(L'\\'))).c_str(), nullptr);
  HANDLE file = CreateFileW(blocker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);

  DWORD status = Install(Files().msi);
  DeleteFileW(blocker.c_str());

  EXPECT_NE(status, kSuccess);
  EXPECT_TRUE(Products().empty());
  EXPECT_FALSE(saver_.Exists()) << "a saver setting names a program that is not installed";
  EXPECT_FALSE(active_.Exists());
  EXPECT_FALSE(install_mark_.Exists());
  EXPECT_FALSE(FolderExists(InstallFolder()));
}

}  // namespace
}  // namespace rivo::e2e
