/*
 * A simulated desktop for display-free runs. It has a screen of the given size and DPI, and a
 * registry that ignores case by keying on upper-cased paths and names. It also has a virtual
 * clock, which Advance moves forward while running the attached processes' due timers in time
 * order.
 */
#include "platform/headless/headless_desktop.h"

#include <algorithm>

#include "platform/headless/headless_process.h"
#include "platform/runtime/values/values.h"

namespace rivo::headless {

namespace {
constexpr const char* kDesktopKey = "Control Panel\\desktop";
}

HeadlessDesktop::HeadlessDesktop(int width_px, int height_px, int dpi) {
  screen.width_px = width_px;
  screen.height_px = height_px;
  screen.dpi_x = dpi;
  screen.dpi_y = dpi;
  AddRegistryKey(kDesktopKey);
}

HeadlessDesktop::~HeadlessDesktop() = default;

// --- Registry ---

void HeadlessDesktop::AddRegistryKey(const std::string& path) {
  registry_keys_.insert(rt::UCase(path));
}

void HeadlessDesktop::RemoveRegistryKey(const std::string& path) {
  registry_keys_.erase(rt::UCase(path));
  // Removing a key also drops its values; the values of keys below it stay.
  std::erase_if(registry_values_, [&](auto& kv) { return kv.first.first == rt::UCase(path); });
}

bool HeadlessDesktop::RegistryKeyExists(const std::string& path) const {
  return registry_keys_.contains(rt::UCase(path));
}

void HeadlessDesktop::SetRegistryValue(const std::string& path, const std::string& name,
                                       RegistryValue value) {
  AddRegistryKey(path);
  registry_values_[{rt::UCase(path), rt::UCase(name)}] = std::move(value);
}

void HeadlessDesktop::SetRegistryDword(const std::string& path, const std::string& name,
                                       std::uint32_t value) {
  RegistryValue v{kRegDword, {}};
  // Stored low byte first: 0x01020304 becomes 04 03 02 01.
  for (int i = 0; i < 4; ++i) v.bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  SetRegistryValue(path, name, std::move(v));
}

std::optional<RegistryValue> HeadlessDesktop::GetRegistryValue(const std::string& path,
                                                               const std::string& name) const {
  auto it = registry_values_.find({rt::UCase(path), rt::UCase(name)});
  if (it == registry_values_.end()) return std::nullopt;
  return it->second;
}

// --- Clock and messages ---

void HeadlessDesktop::Advance(std::uint64_t ms) {
  std::uint64_t target = now_ms + ms;
  PumpMessages();
  for (;;) {
    std::optional<std::uint64_t> next;
    for (HeadlessProcess* p : processes_) {
      // The earliest due timer among the live processes sets the clock's next step.
      if (p->Ended()) continue;
      auto due = p->ScheduledTimer();
      if (due && (!next || *due < *next)) next = due;
    }
    if (!next || *next > target) break;
    // The clock never moves back, even for a timer already overdue.
    now_ms = std::max(now_ms, *next);
    // Iterates over a copy, so that processes attaching or detaching while timers run do not
    // disturb the loop.
    auto running = processes_;
    for (HeadlessProcess* p : running) {
      if (!p->Ended()) p->Runtime().RunDueTimers();
    }
    PumpMessages();
  }
  // From 100, Advance(50) with a timer due at 120 runs that timer at 120 and ends at 150.
  now_ms = target;
}

void HeadlessDesktop::Attach(HeadlessProcess* p) {
  processes_.push_back(p);
}

void HeadlessDesktop::Detach(HeadlessProcess* p) {
  std::erase(processes_, p);
}

}  // namespace rivo::headless
