#include "platform/headless/headless_desktop.h"

#include <algorithm>

#include "platform/headless/headless_process.h"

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

std::string HeadlessDesktop::Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// --- Windows ---

Hwnd HeadlessDesktop::CreateWindow(std::string title, Rect rect, std::int32_t style, Hwnd parent,
                                   Hwnd owner, HeadlessProcess* process) {
  Window w;
  w.handle = next_handle_;
  next_handle_ += 4;
  w.title = std::move(title);
  w.rect = rect;
  w.style = style;
  w.parent = parent;
  w.owner = owner;
  w.process = process;
  windows_[w.handle] = w;
  return w.handle;
}

void HeadlessDesktop::DestroyWindow(Hwnd handle) {
  if (!windows_.contains(handle)) return;
  // The window first, then its children and the windows it owns, as the window system does.
  std::vector<Hwnd> doomed{handle};
  for (std::size_t i = 0; i < doomed.size(); ++i) {
    for (auto& [h, w] : windows_) {
      if ((w.parent == doomed[i] || w.owner == doomed[i]) &&
          std::find(doomed.begin(), doomed.end(), h) == doomed.end()) {
        doomed.push_back(h);
      }
    }
  }
  // Programs hear of it while the windows still exist, so a form can still ask for its owner.
  for (Hwnd h : doomed) {
    auto it = windows_.find(h);
    if (it != windows_.end() && it->second.process && it->second.form) {
      it->second.process->WindowDestroyed(it->second);
    }
  }
  for (Hwnd h : doomed) windows_.erase(h);
  if (std::find(doomed.begin(), doomed.end(), foreground) != doomed.end()) foreground = 0;
  PumpMessages();
}

Window* HeadlessDesktop::FindWindow(Hwnd handle) {
  auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : &it->second;
}

Hwnd HeadlessDesktop::TopLevelWindowTitled(std::string_view title) const {
  // Top-level windows only, and the title compared without regard to case.
  std::string want = Lower(title);
  for (auto& [h, w] : windows_) {
    if (w.parent == 0 && (w.style & kWsChild) == 0 && Lower(w.title) == want) return h;
  }
  return 0;
}

// --- Registry ---

void HeadlessDesktop::AddRegistryKey(const std::string& path) {
  registry_keys_.insert(Lower(path));
}

void HeadlessDesktop::RemoveRegistryKey(const std::string& path) {
  registry_keys_.erase(Lower(path));
  std::erase_if(registry_values_, [&](auto& kv) { return kv.first.first == Lower(path); });
}

bool HeadlessDesktop::RegistryKeyExists(const std::string& path) const {
  return registry_keys_.contains(Lower(path));
}

void HeadlessDesktop::SetRegistryValue(const std::string& path, const std::string& name,
                                       RegistryValue value) {
  AddRegistryKey(path);
  registry_values_[{Lower(path), Lower(name)}] = std::move(value);
}

void HeadlessDesktop::SetRegistryDword(const std::string& path, const std::string& name,
                                       std::uint32_t value) {
  RegistryValue v{kRegDword, {}};
  for (int i = 0; i < 4; ++i) v.bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  SetRegistryValue(path, name, std::move(v));
}

void HeadlessDesktop::SetRegistryString(const std::string& path, const std::string& name,
                                        std::string_view text) {
  RegistryValue v{kRegSz, std::vector<std::uint8_t>(text.begin(), text.end())};
  v.bytes.push_back(0);  // REG_SZ keeps its terminating zero
  SetRegistryValue(path, name, std::move(v));
}

std::optional<RegistryValue> HeadlessDesktop::GetRegistryValue(const std::string& path,
                                                               const std::string& name) const {
  auto it = registry_values_.find({Lower(path), Lower(name)});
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
      if (p->Ended()) continue;
      auto due = p->ScheduledTimer();
      if (due && (!next || *due < *next)) next = due;
    }
    if (!next || *next > target) break;
    now_ms = std::max(now_ms, *next);
    auto running = processes_;
    for (HeadlessProcess* p : running) {
      if (!p->Ended()) p->Runtime().RunDueTimers();
    }
    PumpMessages();
  }
  now_ms = target;
}

bool HeadlessDesktop::PostMessage(Hwnd hwnd, std::uint32_t message) {
  if (!windows_.contains(hwnd)) return false;
  posted_.emplace_back(hwnd, message);
  return true;
}

void HeadlessDesktop::PumpMessages() {
  while (!posted_.empty()) {
    auto [hwnd, message] = posted_.front();
    posted_.erase(posted_.begin());
    Window* w = FindWindow(hwnd);
    if (w && w->process) w->process->MessageArrived(*w, message);
  }
}

void HeadlessDesktop::Attach(HeadlessProcess* p) {
  processes_.push_back(p);
}

void HeadlessDesktop::Detach(HeadlessProcess* p) {
  std::erase(processes_, p);
}

}  // namespace rivo::headless
