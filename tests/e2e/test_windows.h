// Windows the tests own: a stand-in for the display settings' preview host, and other windows
// whose handles go on a command line.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace rivo::e2e {

// A top-level window of this process holding a 152 x 112 child, the preview's host window as
// the display settings show it. Destroyed with the object.
class PreviewHost {
 public:
  PreviewHost();
  ~PreviewHost();
  PreviewHost(const PreviewHost&) = delete;
  PreviewHost& operator=(const PreviewHost&) = delete;

  HWND Host() const { return host_; }  // the 152 x 112 window whose handle the saver gets
  void Destroy();                      // the whole frame, as the display settings close
  std::vector<HWND> Children() const;  // windows inside the host

  static constexpr int kWidth = 152;
  static constexpr int kHeight = 112;

 private:
  HWND frame_ = nullptr;
  HWND host_ = nullptr;
};

// A small topmost window of this process, which is another program to the saver, such as a
// chat client's that pops up. Destroyed with the object.
class TopmostWindow {
 public:
  TopmostWindow();
  ~TopmostWindow();
  TopmostWindow(const TopmostWindow&) = delete;
  TopmostWindow& operator=(const TopmostWindow&) = delete;

  HWND Handle() const { return window_; }
  // Brings it to the front and activates it; true once it is the foreground window.
  bool TakeForeground();

 private:
  HWND window_ = nullptr;
};

// The handle of a window that no longer exists.
HWND DestroyedWindow();

// The text a message box shows.
std::wstring MessageBoxText(HWND box);

}  // namespace rivo::e2e
