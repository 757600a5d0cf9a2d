// How a job waits for the terminal: stopped, as the terminal driver stops
// a job that reads from the background, until the shell continues it in
// the foreground.
#include "platform/posix/foreground_wait.h"

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/posix/terminal_signals.h"

namespace addon::terminal_signals {
namespace {

volatile sig_atomic_t g_can_wait_stopped = 0;

// A SIGCONT that waits, held back, for its handler is dropped: what
// follows can then tell a real stop (continued by a new SIGCONT) from one
// the system dropped.
void drop_pending_continue() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction handler {};
  ::sigaction(SIGCONT, &ignore, &handler);
  ::sigaction(SIGCONT, &handler, nullptr);
}

bool pending(int sig) {
  sigset_t set;
  sigemptyset(&set);
  return ::sigpending(&set) == 0 && sigismember(&set, sig) == 1;
}

}  // namespace

bool in_foreground() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    const pid_t owner = ::tcgetpgrp(fd);
    if (owner != -1 && owner != ::getpgrp()) return false;
  }
  return true;
}

void stop_by_default(int sig, bool whole_job) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction handler {};
  ::sigaction(sig, &dfl, &handler);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &one, &before);
  if (!whole_job || ::kill(0, sig) != 0) ::raise(sig);
  ::sigprocmask(SIG_UNBLOCK, &one, nullptr);  // the process stops here until SIGCONT
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(sig, &handler, nullptr);
}

void set_can_wait_stopped(bool can) { g_can_wait_stopped = can ? 1 : 0; }

bool wait_for_foreground() {
  while (!in_foreground()) {
    if (g_can_wait_stopped == 0 || ending_signal_pending()) return false;
    drop_pending_continue();
    stop_by_default(SIGTTIN, true);
    // A real stop ends with a SIGCONT, which now waits for its handler; the
    // system drops the stop of a group that no shell could continue.
    if (!pending(SIGCONT)) return false;
  }
  return true;
}

}  // namespace addon::terminal_signals
