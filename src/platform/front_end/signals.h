#pragma once

namespace rivo::front_end {

// The signals a host sends its saver, taken from the program's first step on, so that nothing
// the program waits for can keep them out:
// - SIGTERM, SIGINT and SIGHUP end the program with status 0. While it starts (reading its
//   settings, connecting to the display) they end it at once; once the saver runs they arrive on
//   Fd(), so that the event loop ends the run cleanly.
// - SIGUSR1 starts the slideshow again from its first picture (a screen locker's "reset the
//   saver"); it waits on Fd() until the saver runs.
// - SIGPIPE is ignored: a closed pipe on standard error must not end the saver.
// Nothing in the program starts a child process, so SIGCHLD keeps its default.
// One per process.
class Signals {
 public:
  Signals();
  ~Signals();
  Signals(const Signals&) = delete;
  Signals& operator=(const Signals&) = delete;

  // The descriptor that is readable while a signal waits; -1 when it could not be made.
  int Fd() const { return fd_; }

  // From now on the ending signals wait on Fd() as well. Called before the saver's first run,
  // so that any thread the run starts inherits the mask.
  void HandOver();

  enum class Came { kNothing, kEnd, kRestart };
  // What waited on Fd(), the ending signals first.
  Came Take();

 private:
  int fd_ = -1;
};

}  // namespace rivo::front_end
