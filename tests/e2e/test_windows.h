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

// The handle of a window that no longer exists.
HWND DestroyedWindow();

// The text a message box shows.
std::wstring MessageBoxText(HWND box);

}  // namespace rivo::e2e
