#pragma once

#include <X11/Xlib.h>

#include <string>

namespace rivo::x11 {

// Xlib reports a failed request to one process-wide handler. Ours notes a window that has gone
// (BadWindow, BadDrawable: the host destroyed it under us) so that the program ends quietly,
// notes any other error as the end of the program, and lets a trap catch the errors of requests
// that may fail by design.
void InstallErrorHandlers();

// The window the program draws on is gone.
bool WindowGone();
// Another error came back: its text, empty when none did.
const std::string& OtherError();

// Catches the errors of the requests made while it lives; the caller syncs before asking.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  bool Caught() const;

 private:
  Display* display_;
  ErrorTrap* outer_;
  int caught_ = 0;
  friend int OnXError(Display*, XErrorEvent*);
};

}  // namespace rivo::x11
