/*
 * Sets up the process's signal handling when constructed and reads waiting signals from one
 * signalfd. The ending signals kill the process at once until HandOver blocks them. After that
 * they queue on Fd() for Take, like SIGUSR1, which is blocked from the start.
 */
#include "platform/front_end/signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

namespace rivo::front_end {

namespace {

constexpr int kEnding[] = {SIGTERM, SIGINT, SIGHUP};

void EndAtOnce(int) {
  _exit(0);  // nothing is on the screen yet that would need putting back
}

sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEnding) sigaddset(&set, s);
  return set;
}

}  // namespace

Signals::Signals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);

  sigset_t restart;
  sigemptyset(&restart);
  sigaddset(&restart, SIGUSR1);
  sigprocmask(SIG_BLOCK, &restart, nullptr);

  struct sigaction end {};
  end.sa_handler = EndAtOnce;
  sigfillset(&end.sa_mask);
  for (int s : kEnding) sigaction(s, &end, nullptr);

  sigset_t watched = EndingSet();
  sigaddset(&watched, SIGUSR1);
  // The signalfd receives only blocked signals, so ending signals still go to EndAtOnce until
  // HandOver.
  fd_ = signalfd(-1, &watched, SFD_CLOEXEC | SFD_NONBLOCK);
}

Signals::~Signals() {
  if (fd_ >= 0) close(fd_);
}

void Signals::HandOver() {
  sigset_t ending = EndingSet();
  sigprocmask(SIG_BLOCK, &ending, nullptr);
}

Signals::Came Signals::Take() {
  Came came = Came::kNothing;
  signalfd_siginfo info;
  for (;;) {
    ssize_t n = read(fd_, &info, sizeof info);
    if (n < 0 && errno == EINTR) continue;
    // The descriptor does not block, so an empty queue ends the loop.
    if (n != static_cast<ssize_t>(sizeof info)) break;
    if (info.ssi_signo == SIGUSR1) {
      // A restart never overrides an ending signal: SIGUSR1 then SIGTERM gives kEnd.
      if (came == Came::kNothing) came = Came::kRestart;
    } else {
      came = Came::kEnd;
    }
  }
  return came;
}

}  // namespace rivo::front_end
