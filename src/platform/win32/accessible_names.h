#pragma once

#include <windows.h>

#include <string>

namespace rivo::win32 {

// Names given to windows for screen readers, beyond what the windows say themselves: the name a
// Microsoft Active Accessibility or UI Automation client reads for a control without a caption.
class AccessibleNames {
 public:
  virtual ~AccessibleNames() = default;
  // Gives `hwnd` the accessible name `name`; false when the system cannot.
  virtual bool Name(HWND hwnd, const std::wstring& name) = 0;
  // Lets go of what was given to `hwnd`; before the window is destroyed.
  virtual void Forget(HWND hwnd) = 0;
};

// The system's: the accessibility property service (IAccPropServices), made through COM on the
// calling thread on first use, its names honoured by the system's accessible objects of standard
// controls and by UI Automation's proxies for them.
AccessibleNames& SystemAccessibleNames();

}  // namespace rivo::win32
