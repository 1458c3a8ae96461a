#include "platform/front_end/session_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace rivo::front_end {

SessionLock::~SessionLock() {
  if (fd_ >= 0) close(fd_);
}

bool SessionLock::Take() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (!dir || !*dir) return true;
  const char* display = std::getenv("WAYLAND_DISPLAY");
  // The client library's default; a display given as a path becomes one file name.
  std::string name = display && *display ? display : "wayland-0";
  std::replace(name.begin(), name.end(), '/', '_');
  std::string path = std::string(dir) + "/rivo-" + name + ".lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  int taken;
  while ((taken = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (taken != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return !held;  // a file system without locks holds no other saver back
  }
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  return true;
}

}  // namespace rivo::front_end
