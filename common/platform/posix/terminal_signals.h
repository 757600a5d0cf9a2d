// The only process-wide state of the POSIX platform: what the signal
// handlers need, and what holds them back. The saved and the raw termios,
// the bytes that give the screen back, the repaint flag, the self-pipe
// that wakes the wait for input, and the hold of the ending signals around
// a change to a data file. Everything the handlers read here is safe to
// use from a signal handler. All other state of a run belongs to the
// objects the program run makes (run/run_context.h).
#pragma once

#include <signal.h>

#include <cstddef>

namespace addon::terminal_signals {

// Saves the terminal's settings on the first call and applies raw mode.
// False when standard input is no terminal.
bool enter_raw();
// Gives back the saved settings and drops keys typed ahead; idempotent.
void leave_raw();

// Installs the handlers and the self-pipe: every signal whose default
// action ends the process gives the terminal back and then ends it by the
// same signal; SIGTSTP, SIGTTIN and SIGTTOU give it back and stop it;
// SIGCONT takes the terminal again and asks for a repaint once the process
// is in the foreground, and until then keeps it stopped; SIGWINCH asks for
// a repaint. SIGXFSZ is ignored, so that a write over the file size limit
// fails instead, and so is SIGPIPE, so that output whose reader has gone
// fails instead. uninstall puts the previous actions back.
void install();
void uninstall();

// Every signal whose default action ends the process, but the faults,
// which cannot wait; known whether or not the handlers are installed.
sigset_t ending_signal_set();

// Blocks the ending signals until the matching release, so that one that
// arrives stays pending and is delivered the moment they are unblocked.
// Calls nest: only the outermost release unblocks them.
void hold_ending_signals();
void release_ending_signals();

// Stored with the signals blocked, so a handler never sees half of them.
void set_restore_bytes(const char* bytes, std::size_t size);

// Until this process's group owns the terminal (when standard input or
// output is the process's terminal): meanwhile it waits, stopped, as a job
// that reads from the terminal in the background. False when it cannot
// wait so (its group has no shell left to continue it, stops are ignored)
// or an ending signal is waiting. Called with the handled signals held
// back.
bool wait_for_foreground();

// How many times the terminal has been given back for a stop: output that
// a stop interrupted is not carried on, the repaint after it draws all.
int stops_so_far();

// The read end of the self-pipe (-1 before install), and a drain of it.
int wake_fd();
void drain_wake_fd();
// True once after a resize or a continue after a stop.
bool take_repaint_request();

// Holds the handled signals (all but the faults) back for its lifetime (a write, an update of
// the shared state), so that no handler's bytes land inside an escape
// sequence and no handler sees half-updated state.
class HandledSignalsBlocked {
 public:
  HandledSignalsBlocked();
  ~HandledSignalsBlocked();
  HandledSignalsBlocked(const HandledSignalsBlocked&) = delete;
  HandledSignalsBlocked& operator=(const HandledSignalsBlocked&) = delete;

  // The signal mask from before: what a wait lets through
  // (posix_compat::wait_ready, sigsuspend), held ending requests staying held.
  const sigset_t& previous() const { return previous_; }

 private:
  sigset_t previous_;
};

}  // namespace addon::terminal_signals
