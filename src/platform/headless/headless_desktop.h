#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/hwnd.h"
#include "platform/runtime/platform.h"
#include "platform/services.h"

namespace rivo::rt {
class Form;
}

namespace rivo::headless {

class HeadlessProcess;

using Window = desktop::Window;

struct RegistryValue {
  std::uint32_t type = kRegSz;
  std::vector<std::uint8_t> bytes;
};

// What a headless password service does when asked to verify.
enum class PasswordAnswer { kAccept, kRefuse, kUnavailable };

// An in-memory desktop: the system that programs run on in tests and in the display-free run.
// Several programs can run on one desktop, as several processes do on a real one. The windows,
// messages and system state are the desktop model's; this adds the screen, a registry, the
// settings store, the mouse, the password service and a virtual clock.
class HeadlessDesktop : public desktop::Desktop {
 public:
  explicit HeadlessDesktop(int width_px = 1024, int height_px = 768, int dpi = 96);
  ~HeadlessDesktop();

  rt::ScreenMetrics screen;

  // --- Registry (HKEY_CURRENT_USER only): keys and values keep their type and raw bytes ---
  void AddRegistryKey(const std::string& path);
  void RemoveRegistryKey(const std::string& path);
  bool RegistryKeyExists(const std::string& path) const;
  void SetRegistryValue(const std::string& path, const std::string& name, RegistryValue value);
  void SetRegistryDword(const std::string& path, const std::string& name, std::uint32_t value);
  std::optional<RegistryValue> GetRegistryValue(const std::string& path,
                                                const std::string& name) const;

  // --- The per-user settings store: text by application, section and key ---
  std::map<std::tuple<std::string, std::string, std::string>, std::string> settings;

  // --- System state ---
  Point cursor{512, 384};
  bool cursor_position_fails = false;
  PasswordAnswer password_answer = PasswordAnswer::kAccept;
  // What happens while the password dialog is up, before it answers (its own message loop).
  std::function<void()> while_password_dialog;
  bool password_change_available = true;

  // --- The virtual clock ---
  std::uint64_t now_ms = 0;
  double midnight_offset_s = 12 * 3600.0;  // what the system timer reads at now_ms = 0
  // Moves the clock forward, raising every timer event due on the way in time order and
  // delivering posted messages.
  void Advance(std::uint64_t ms);

  // --- Programs ---
  void Attach(HeadlessProcess* p);
  void Detach(HeadlessProcess* p);

 private:
  std::set<std::string> registry_keys_;
  std::map<std::pair<std::string, std::string>, RegistryValue> registry_values_;
  std::vector<HeadlessProcess*> processes_;
};

}  // namespace rivo::headless
