/*
 * Keeps the process-wide state that Xlib's error handler writes. The innermost live ErrorTrap
 * takes any error code; with no trap, BadWindow or BadDrawable sets the gone flag, and only the
 * first other error's text is kept.
 */
#include "platform/x11/x_errors.h"

#include <cstdio>
#include <cstdlib>

namespace rivo::x11 {

namespace {

ErrorTrap* trap = nullptr;
bool window_gone = false;
std::string other_error;

int OnIoError(Display*) {
  // Xlib ends the process after this returns; say why first.
  std::fputs("rivo: lost the connection to the display\n", stderr);
  std::exit(1);
}

}  // namespace

int OnXError(Display* display, XErrorEvent* event) {
  if (trap) {
    trap->caught_ = event->error_code;
  } else if (event->error_code == BadWindow || event->error_code == BadDrawable) {
    window_gone = true;
  } else if (other_error.empty()) {
    char text[256] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    other_error = text;
  }
  return 0;
}

void InstallErrorHandlers() {
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnIoError);
}

bool WindowGone() {
  return window_gone;
}

const std::string& OtherError() {
  return other_error;
}

// Traps nest: each remembers the one it replaced, and its destructor syncs before restoring it, so
// the errors of its own requests reach it.
ErrorTrap::ErrorTrap(Display* display) : display_(display), outer_(trap) {
  XSync(display_, False);  // earlier requests' errors are not ours to catch
  trap = this;
}

ErrorTrap::~ErrorTrap() {
  XSync(display_, False);
  trap = outer_;
}

bool ErrorTrap::Caught() const {
  return caught_ != 0;
}

}  // namespace rivo::x11
