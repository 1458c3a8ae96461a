#pragma once

namespace rivo::front_end {

// One saver per Wayland session, as on Windows: a lock on a file in $XDG_RUNTIME_DIR named after
// the compositor's display. The lock is the kernel's (flock), held by the open file, so it goes
// with its process however that ends; the file left behind holds nothing.
class SessionLock {
 public:
  SessionLock() = default;
  ~SessionLock();
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;

  // Takes the lock of the session that XDG_RUNTIME_DIR and WAYLAND_DISPLAY name, for as long as
  // this lives. False when another process holds it. Without a runtime directory, or where the
  // file cannot be made, there is no session to share: true, and connecting says what is wrong.
  bool Take();

 private:
  int fd_ = -1;
};

}  // namespace rivo::front_end
