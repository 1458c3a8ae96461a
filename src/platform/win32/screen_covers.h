#pragma once

#include <windows.h>

#include <vector>

namespace rivo::win32 {

// Black, borderless, topmost windows over every monitor but the primary one while a form covers
// that one full screen, so that no other monitor shows the desktop behind the saver. Input over a
// cover goes to the form's window at the same point of the screen, which lies beyond its client
// area: it counts as input over the form's margins.
//
// The form must be free to become topmost, which a window that owns windows stacked above it
// cannot be on every system. So the covers are owned by the form's owner (the program's hidden
// window), not by the form: they go when this object goes (with the form's window) or, at the
// latest, with the owner when the program ends. Each remembers its form for the input.
class ScreenCovers {
 public:
  explicit ScreenCovers(HWND form);
  ~ScreenCovers();
  ScreenCovers(const ScreenCovers&) = delete;
  ScreenCovers& operator=(const ScreenCovers&) = delete;

  // Every monitor the system reports now, in screen pixels.
  static std::vector<RECT> Monitors();

  // Makes, moves and destroys covers so that each monitor of `monitors` apart from `primary` has
  // one. A monitor that overlaps the primary one (a clone of it) gets none: a cover there would
  // hide the form.
  void Follow(const RECT& primary, const std::vector<RECT>& monitors);
  const std::vector<HWND>& Windows() const { return covers_; }

 private:
  static LRESULT CALLBACK CoverProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

  HWND form_;
  std::vector<HWND> covers_;
};

}  // namespace rivo::win32
