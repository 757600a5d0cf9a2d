#include "platform/posix/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/posix/foreground_wait.h"
#include "platform/posix/output_without_waiting.h"
#include "platform/posix/posix_compat.h"

namespace addon::terminal_signals {
namespace {

// Signals whose default action ends the process: each gives the terminal
// back first and then ends the process by itself. The faults come from the
// instruction that runs, so they are never held back (a fault while held
// back kills the process without its handler).
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
// SIGPIPE is no ending signal here: it is ignored (install).
constexpr int kAsyncEndingSignals[] = {
    SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT,   SIGALRM, SIGUSR1,
    SIGUSR2,   SIGABRT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// The stops: from the keyboard or from outside (SIGTSTP), and those the
// terminal sends to a job that reads or sets it from the background.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr int kControlSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH};
constexpr std::size_t kMaxHandled = 96;
// The give-back a handler writes is a few short control sequences (keypad
// mode off, cursor style and colour given back, a cursor move, the colours
// reset and an erase, and in a window wider than the screen an erase right
// of it on each of up to 25 rows): some hundreds of bytes; and, where the
// program blinks text itself, that text drawn again (at most a screen of
// it). A handler cannot allocate, so the copy lives in a fixed buffer with
// room to spare.
constexpr std::size_t kRestoreCapacity = 8192;

// All of it is plain data, written by the program with the signals blocked
// and read by the handlers.
struct termios g_saved {};
struct termios g_raw {};
volatile sig_atomic_t g_saved_valid = 0;
volatile sig_atomic_t g_raw_wanted = 0;  // raw mode is on, apart from a stop
volatile sig_atomic_t g_repaint = 0;
// The terminal has been given back for a stop (or found taken by another
// job at a continue) and not yet taken again: nothing here touches it.
volatile sig_atomic_t g_released = 0;
volatile sig_atomic_t g_stops = 0;
char g_restore[kRestoreCapacity];
volatile sig_atomic_t g_restore_size = 0;
int g_pipe[2] = {-1, -1};
bool g_installed = false;

// The signals this process handles, made once by install(): the lists
// above and the real-time signals, whose number the C library knows only
// at run time.
struct Handled {
  int sig = 0;
  bool fault = false;
  bool replaced = false;
  struct sigaction previous {};
};
std::array<Handled, kMaxHandled> g_handled{};
std::size_t g_handled_count = 0;
struct sigaction g_previous_xfsz {};
struct sigaction g_previous_pipe {};

void list_handled() {
  g_handled_count = 0;
  auto add = [](int sig, bool fault) {
    if (g_handled_count < kMaxHandled)
      g_handled[g_handled_count++] = Handled{sig, fault, false, {}};
  };
  for (int sig : kFaultSignals) add(sig, true);
  for (int sig : kAsyncEndingSignals) add(sig, false);
  const posix_compat::SignalRange realtime = posix_compat::realtime_signals();
  for (int sig = realtime.first; sig <= realtime.last; ++sig) add(sig, false);
  for (int sig : kControlSignals) add(sig, false);
}

void apply_saved() {
  if (g_raw_wanted != 0 && g_saved_valid != 0) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
}

bool is_stop_signal(int sig) {
  return std::find(std::begin(kStopSignals), std::end(kStopSignals), sig) != std::end(kStopSignals);
}

// Offered without waiting: a terminal that takes no output (a frozen
// emulator, a stalled link) must not keep the process from its end or its
// stop. tcsetattr with TCSANOW does not wait for the output either.
void give_back_screen() {
  offer_without_waiting(STDOUT_FILENO, g_restore, static_cast<std::size_t>(g_restore_size));
}

void request_repaint() {
  g_repaint = 1;
  if (g_pipe[1] >= 0) {
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &b, 1);  // a full pipe already wakes
  }
}

void set_default_and_raise(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  ::raise(sig);
  ::sigprocmask(SIG_UNBLOCK, &one, nullptr);
}

void on_ending_signal(int sig) {
  if (g_released == 0 && in_foreground()) {
    if (g_raw_wanted != 0) {
      apply_saved();
      ::tcflush(STDIN_FILENO, TCIFLUSH);
    }
    give_back_screen();
  }
  set_default_and_raise(sig);
  ::_exit(128 + sig);  // only if the default action did not end the process
}

// Gives the terminal back before a stop: its settings, and the bytes that
// show the cursor and reset the colours. A terminal that another job owns
// by now is left alone.
void release_terminal() {
  if (g_released != 0) return;
  g_released = 1;
  g_stops = g_stops + 1;
  if (!in_foreground()) return;
  apply_saved();
  give_back_screen();
}

// After a continue: the terminal is taken again (raw mode; the repaint
// brings the screen and the bytes that take the terminal) only in the
// foreground. In the background the process does not touch it and waits,
// stopped, until the shell brings it to the foreground.
void take_terminal_when_foreground() {
  if (!in_foreground()) {
    // The terminal is not ours now, even when no stop of ours gave it up
    // (SIGSTOP, which cannot be caught).
    if (g_released == 0) {
      g_released = 1;
      g_stops = g_stops + 1;
    }
    if (!wait_for_foreground()) return;
  }
  if (g_raw_wanted != 0) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_raw);
  g_released = 0;
  request_repaint();
}

void on_stop_signal(int sig) {
  const int saved_errno = errno;
  release_terminal();
  stop_by_default(sig);
  take_terminal_when_foreground();
  errno = saved_errno;
}

void on_continue_signal(int) {
  const int saved_errno = errno;
  take_terminal_when_foreground();
  errno = saved_errno;
}

void on_resize_signal(int) {
  const int saved_errno = errno;
  request_repaint();
  errno = saved_errno;
}

void install_handler(int sig) {
  struct sigaction action {};
  if (is_stop_signal(sig))
    action.sa_handler = on_stop_signal;
  else if (sig == SIGCONT)
    action.sa_handler = on_continue_signal;
  else if (sig == SIGWINCH)
    action.sa_handler = on_resize_signal;
  else
    action.sa_handler = on_ending_signal;
  // No handler interrupts another, so the terminal is given back once.
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < g_handled_count; ++i) sigaddset(&action.sa_mask, g_handled[i].sig);
  action.sa_flags = SA_RESTART;
  ::sigaction(sig, &action, nullptr);
}

// Every handled signal but the faults, which cannot wait.
sigset_t held_set() {
  sigset_t set;
  sigemptyset(&set);
  for (std::size_t i = 0; i < g_handled_count; ++i) {
    if (!g_handled[i].fault) sigaddset(&set, g_handled[i].sig);
  }
  return set;
}

void make_raw(struct termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= static_cast<tcflag_t>(CS8);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
}

}  // namespace

sigset_t ending_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kAsyncEndingSignals) sigaddset(&set, sig);
  const posix_compat::SignalRange realtime = posix_compat::realtime_signals();
  for (int sig = realtime.first; sig <= realtime.last; ++sig) sigaddset(&set, sig);
  return set;
}

bool ending_signal_pending() {
  sigset_t set;
  sigemptyset(&set);
  if (::sigpending(&set) != 0) return false;
  for (int sig : kAsyncEndingSignals) {
    if (sigismember(&set, sig) == 1) return true;
  }
  const posix_compat::SignalRange realtime = posix_compat::realtime_signals();
  for (int sig = realtime.first; sig <= realtime.last; ++sig) {
    if (sigismember(&set, sig) == 1) return true;
  }
  return false;
}

namespace {

int g_hold_depth = 0;
sigset_t g_mask_before_hold;

}  // namespace

void hold_ending_signals() {
  if (g_hold_depth++ > 0) return;
  const sigset_t ending = ending_signal_set();
  ::sigprocmask(SIG_BLOCK, &ending, &g_mask_before_hold);
}

void release_ending_signals() {
  if (g_hold_depth == 0 || --g_hold_depth > 0) return;
  ::sigprocmask(SIG_SETMASK, &g_mask_before_hold, nullptr);
}

int stops_so_far() { return g_stops; }

bool enter_raw() {
  if (::isatty(STDIN_FILENO) == 0) return false;
  const HandledSignalsBlocked blocked;
  bool ok = true;
  if (g_saved_valid == 0) {
    if (::tcgetattr(STDIN_FILENO, &g_saved) == 0) {
      g_raw = g_saved;
      make_raw(g_raw);
      g_saved_valid = 1;
    } else {
      ok = false;
    }
  }
  if (ok && g_raw_wanted == 0) {
    // A job started in the background sets nothing until it has the
    // terminal (with SIGTTOU held back the system would let it).
    ok = wait_for_foreground() && ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_raw) == 0;
    if (ok) {
      g_raw_wanted = 1;
      g_released = 0;
    }
  }
  return ok;
}

void leave_raw() {
  const HandledSignalsBlocked blocked;
  if (g_raw_wanted != 0) {
    g_raw_wanted = 0;
    // Output already written is shown first; keys typed ahead (or the rest
    // of a key's sequence) must not reach the shell.
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved);
    ::tcflush(STDIN_FILENO, TCIFLUSH);
  }
}

void install() {
  if (g_installed) return;
  // The writes that must not wait, the handlers' among them, go through a
  // description of the output of the program's own.
  open_own_output(STDOUT_FILENO);
  if (::pipe(g_pipe) == 0) {
    for (int fd : g_pipe) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  } else {
    g_pipe[0] = g_pipe[1] = -1;
  }
  list_handled();
  for (std::size_t i = 0; i < g_handled_count; ++i) {
    Handled& h = g_handled[i];
    ::sigaction(h.sig, nullptr, &h.previous);
    // A signal the parent chose to ignore (nohup, a background job, a
    // shell that ignores SIGPIPE) stays ignored.
    const bool ignored = h.previous.sa_handler == SIG_IGN;
    h.replaced = !(ignored && h.sig != SIGCONT && h.sig != SIGWINCH);
    if (h.replaced) install_handler(h.sig);
    if (h.sig == SIGTTIN) set_can_wait_stopped(h.replaced);
  }
  // A write beyond the file size limit then fails with EFBIG, which the
  // file layer reports like a full disk, instead of killing the process.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, &g_previous_xfsz);
  // An output whose reader has gone then fails with EPIPE, which the
  // console takes as output that has gone: nothing more is shown, and the
  // keys of redirected input still act and the program ends as usual.
  ::sigaction(SIGPIPE, &ignore, &g_previous_pipe);
  g_installed = true;
}

void uninstall() {
  if (!g_installed) return;
  for (std::size_t i = 0; i < g_handled_count; ++i) {
    if (g_handled[i].replaced) ::sigaction(g_handled[i].sig, &g_handled[i].previous, nullptr);
  }
  ::sigaction(SIGXFSZ, &g_previous_xfsz, nullptr);
  ::sigaction(SIGPIPE, &g_previous_pipe, nullptr);
  set_can_wait_stopped(false);
  const HandledSignalsBlocked blocked;
  for (int& fd : g_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  g_repaint = 0;
  close_own_output();
  g_installed = false;
}

void set_restore_bytes(const char* bytes, std::size_t size) {
  const HandledSignalsBlocked blocked;
  const std::size_t n = size < kRestoreCapacity ? size : kRestoreCapacity;
  std::memcpy(g_restore, bytes, n);
  g_restore_size = static_cast<sig_atomic_t>(n);
}

int wake_fd() { return g_pipe[0]; }

void drain_wake_fd() {
  if (g_pipe[0] < 0) return;
  char buffer[64];
  while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

bool take_repaint_request() {
  if (g_repaint == 0) return false;
  g_repaint = 0;
  return true;
}

HandledSignalsBlocked::HandledSignalsBlocked() {
  const sigset_t set = held_set();
  ::sigprocmask(SIG_BLOCK, &set, &previous_);
}

HandledSignalsBlocked::~HandledSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace addon::terminal_signals
