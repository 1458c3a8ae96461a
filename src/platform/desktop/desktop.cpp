/*
 * Keeps the window table as a map from handle to Window and hands out handles in fixed steps.
 * Posted messages wait in a queue until they are pumped to the DesktopNotices of the program that
 * owns the window.
 */
#include "platform/desktop/desktop.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/values/values.h"

namespace rivo::desktop {

Desktop::Desktop(Hwnd first_handle, Hwnd handle_step)
    : next_handle_(first_handle), handle_step_(handle_step) {}

Desktop::~Desktop() = default;

Hwnd Desktop::CreateWindow(std::string title, Rect rect, std::int32_t style, Hwnd parent,
                           Hwnd owner, DesktopNotices* process) {
  // operator[] adds a default Window under the next handle. Handles only ever grow, so none is
  // given out twice.
  Window& w = windows_[next_handle_];
  w.handle = next_handle_;
  next_handle_ += handle_step_;
  w.title = std::move(title);
  w.rect = rect;
  w.style = style;
  w.parent = parent;
  w.owner = owner;
  w.process = process;
  return w.handle;
}

void Desktop::AddHostWindow(Hwnd handle, Rect rect) {
  // Only handle and rect are set. With no process, this window gets no notices and any message
  // posted to it is dropped when pumped.
  Window& w = windows_[handle];
  w.handle = handle;
  w.rect = rect;
}

void Desktop::DestroyWindow(Hwnd handle) {
  if (!windows_.contains(handle)) return;
  // The window first, then its children and the windows it owns, as the window system does.
  std::vector<Hwnd> doomed{handle};
  // Walks the list by index while it grows, so the tree is gathered level by level. For example,
  // if A owns B and B is C's parent, destroying A gathers {A, B, C}.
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

Window* Desktop::FindWindow(Hwnd handle) {
  auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : &it->second;
}

Hwnd Desktop::TopLevelWindowTitled(std::string_view title) const {
  std::string want = rt::UCase(title);
  for (auto& [h, w] : windows_) {
    // The map is ordered by handle, so among several matching windows the one with the lowest
    // handle wins.
    if (w.parent == 0 && (w.style & kWsChild) == 0 && rt::UCase(w.title) == want) return h;
  }
  return 0;
}

bool Desktop::PostMessage(Hwnd hwnd, std::uint32_t message) {
  if (!windows_.contains(hwnd)) return false;
  posted_.emplace_back(hwnd, message);
  return true;
}

void Desktop::PumpMessages() {
  // Messages posted during delivery join the back of the queue and go out in this same loop. A
  // window destroyed in the meantime drops its message.
  while (!posted_.empty()) {
    auto [hwnd, message] = posted_.front();
    posted_.pop_front();
    Window* w = FindWindow(hwnd);
    if (w && w->process) w->process->MessageArrived(*w, message);
  }
}

}  // namespace rivo::desktop
