#pragma once
// Job control for the terminal's signal handling (terminal_signals.cpp):
// whether this process's group owns the terminal, and the stops by which
// a job waits for it. Safe to use from a signal handler.

namespace addon::terminal_signals {

// True unless standard input or output is this process's terminal and
// another process group owns it.
bool in_foreground();

// Stops the process by the signal's default action, with the handled
// signals held back but this one; returns once it is continued (at once
// when the system drops the stop). The handler is back in place after.
// With whole_job the signal goes to the process group, as the terminal
// driver sends it: the other processes of a pipeline stop too, so that the
// shell sees the job stopped and continues it when it brings it back.
void stop_by_default(int sig, bool whole_job = false);

// Whether SIGTTIN may stop the process while it waits for the foreground:
// not when whoever started it chose to ignore the signal (set by install).
void set_can_wait_stopped(bool can);

// True when an ending signal waits, held back (terminal_signals.cpp, which
// knows the ending signals).
bool ending_signal_pending();

}  // namespace addon::terminal_signals
